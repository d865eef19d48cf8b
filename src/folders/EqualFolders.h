#pragma once

#include "FolderComparison.h"
#include "FolderTree.h"

// Groups of folders with equal names and contents, each at the highest level at which it is
// equal: below two equal folders, their equal subfolders are not listed again.
QList<TEqualFolders> FindEqualFolders(const TFolderTree& tree);
