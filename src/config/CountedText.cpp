/*
 * The part before the first "|" serves a count of exactly one, and everything after it serves
 * every other count.
 */
#include "CountedText.h"

#include "TextFormat.h"

QString CountedText(const QString& forms, qint64 count, const QStringList& arguments)
{
    const qsizetype bar = forms.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return FormatText(forms, arguments);
    return FormatText(count == 1 ? forms.left(bar) : forms.mid(bar + 1), arguments);
}
