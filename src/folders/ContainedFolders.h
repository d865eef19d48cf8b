#pragma once

#include "FolderComparison.h"
#include "FolderTree.h"

// Folders all of whose files have copies in another folder, neither lying in the other. Each
// is paired with the deepest folders that hold it, and left out where its parent is held too.
QList<TContainedFolder> FindContainedFolders(const TFolderTree& tree);
