#pragma once

#include <QByteArray>
#include <QString>

// A short MPEG-4 video of `frames` frames at 10 per second, a colour gradient that moves from
// frame to frame, written with the media libraries; the container follows the file name's
// extension (".mp4", ".avi", ...). False when it could not be written.
bool WriteTestVideo(const QString& path, int width, int height, int frames);

// One second of silence, 8 kHz mono 16 bit, with the title "Title" and the artist "Artist" in a
// LIST/INFO chunk: a WAVE file's bytes.
QByteArray SilentWave();
