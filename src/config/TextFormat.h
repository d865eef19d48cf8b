#pragma once

#include <QString>
#include <QStringList>

// Fills "%d", "%s" and "%u" in order with `arguments`; "%%" gives "%". Missing arguments leave
// the placeholder empty, so a translated text with fewer placeholders never breaks.
QString FormatText(const QString& pattern, const QStringList& arguments);
