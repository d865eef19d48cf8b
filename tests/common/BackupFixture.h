#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A backup of `files` in `folder` as the removal makes it, stamped `now`; its path, or empty
// (with a warning) when it failed.
QString Backup(const QStringList& files, const QString& folder, TDateTime now);
// An archive with any item names and contents, as another program could write it.
void WriteZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& items);
// A file's bytes, or "<missing>".
QByteArray Content(const QString& path);
