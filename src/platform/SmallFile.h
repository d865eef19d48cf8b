#pragma once

#include <QByteArray>
#include <QString>

enum class TSmallFileRead
{
    Read,
    Missing,   // nothing at that path (a dangling link included)
    Unreadable // there, but not a regular file, too large, or not readable
};

// Reads a settings-sized file whole. Links are followed, since users link such files on
// purpose, but only a regular file of at most `maxSize` bytes is read: a FIFO must never block
// the program and a device such as /dev/zero must never fill its memory.
TSmallFileRead ReadSmallFile(const QString& path, qint64 maxSize, QByteArray* bytes);
