#pragma once

#include <QString>
#include <QStringList>

// A text with a form for one and a form for any other count, "one|many"; a text without "|"
// serves every count. Picks the form for `count` and fills its placeholders with `arguments`.
QString CountedText(const QString& forms, qint64 count, const QStringList& arguments);
