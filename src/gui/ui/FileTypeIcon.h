#pragma once

#include <QIcon>
#include <QString>

// The desktop's icon for files named like `sample` (".jpg" or "song.mp3"); `fallback` when
// the sample is empty or the theme has none.
QIcon FileTypeIcon(const QString& sample, const QIcon& fallback);
