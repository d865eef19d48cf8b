#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the media library reads from an audio or video file without decoding it: duration and
// tags. `ok` is false when the file cannot be opened as media.
struct TMediaInfo
{
    bool ok = false;
    qint64 durationMs = -1; // -1: unknown
    // Known tags in a fixed order: "title", "artist", "album", "date", "genre", "track"; those
    // of the container, or of the first audio stream when the container has none of them.
    QList<QPair<QString, QString>> tags;
};
TMediaInfo ReadMediaInfo(const QString& path);
