#pragma once

#include <QIcon>

// The search bar's icons: the desktop theme's, else our own drawings.
QIcon FolderIcon();
QIcon ScanIcon();
QIcon DeleteIcon();
