#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Name and version of each library the program runs on, as loaded now rather than as built
// against: "Qt", then "libzip".
QList<QPair<QString, QString>> LibraryVersions();
