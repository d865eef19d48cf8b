#pragma once

class QWidget;

// For the start benchmark: with TWINSCOUT_FIRST_PAINT in the environment the program writes,
// on standard output, the wall-clock time (ns since the epoch) once `window` has been painted
// for the first time and, two idle seconds later, its resident memory; then it quits. Does
// nothing otherwise.
void WatchFirstPaint(QWidget* window);
