#pragma once

#include <QByteArray>
#include <QString>

// One still frame of a video, never played: 24-bit RGB rows (no padding), scaled to fit
// `width` x `height` keeping its aspect. Empty when the video cannot be read.
struct TVideoFrame
{
    QByteArray rgb;
    int width = 0;
    int height = 0;
};
TVideoFrame ReadVideoFrame(const QString& path, int width, int height);
