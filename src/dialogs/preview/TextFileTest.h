#pragma once

#include <QString>

// Whether a file looks like plain text: a byte-order mark in its first bytes, or only
// printable ASCII, tab, line ends and zero bytes from the fifth byte on. A read error is no.
bool IsTextFile(const QString& path);

// The start of a text file as the preview shows it: a byte-order mark chooses UTF-8, UTF-16 or
// UTF-32; without one the bytes are read as UTF-8 when they are valid UTF-8, else as Latin-1.
// A character cut by the limit is dropped.
struct TPreviewText
{
    bool ok = false; // the file could be read
    QString text;
    bool truncated = false; // the file is longer than the limit
};
inline constexpr qint64 kPreviewTextLimit = 256 * 1024;
TPreviewText ReadPreviewText(const QString& path, qint64 limit = kPreviewTextLimit);
