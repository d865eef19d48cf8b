#pragma once

#include <QImage>

#include <functional>

class QWidget;

// Freezes the primary screen, lets the user pick a rectangle of it and hands the picked
// pixels to `done`; a null picture when the user cancelled. When no picture of the screen
// can be had, says so in a message box first.
void RunScreenCapture(QWidget* parent, std::function<void(const QImage&)> done);
