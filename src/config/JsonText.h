#pragma once

#include <QByteArray>
#include <QString>

// A JSON string literal, quotes included: quotes, backslashes and control characters escaped,
// everything else kept as UTF-8.
QByteArray JsonText(const QByteArray& utf8);
QByteArray JsonText(const QString& text);
