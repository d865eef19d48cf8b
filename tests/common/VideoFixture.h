#pragma once

#include <QString>

// A short MPEG-4 video of `frames` frames at 10 per second, a colour gradient that moves from
// frame to frame, written with the media libraries; the container follows the file name's
// extension (".mp4", ".avi", ...). False when it could not be written.
bool WriteTestVideo(const QString& path, int width, int height, int frames);
