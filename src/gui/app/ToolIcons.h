#pragma once

#include <QIcon>

class QPainter;

// An icon drawn by `draw` on a 32 x 32 canvas, rendered at every size the program shows.
QIcon DrawnIcon(void (*draw)(QPainter&));
// The desktop theme's icon of that name (or of the second), else the drawn one.
QIcon ThemedIcon(const char* name, const char* second, void (*draw)(QPainter&));

// The search bar's icons: the desktop theme's, else our own drawings.
QIcon FolderIcon();
QIcon ScanIcon();
QIcon DeleteIcon();
