#pragma once

#include <QString>

// Appends `line` and CR LF to the text file at `path`, made when missing, in one write under an
// exclusive advisory lock (flock), so writers in other processes never mix their lines. The
// line takes the file's encoding: UTF-16LE after that byte-order mark, else UTF-8. A last line
// without its CR LF (a write cut short) is ended first, so two lines never run together.
// False when nothing could be written; a link or anything but a regular file is not written.
bool AppendLogLine(const QString& path, const QString& line);
