/*
 * Walks the pattern once, copying each character and putting the next argument in place of each
 * recognised placeholder.
 */
#include "TextFormat.h"

QString FormatText(const QString& pattern, const QStringList& arguments)
{
    QString result;
    result.reserve(pattern.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const QChar kind = pattern.at(i + 1);
        if (kind == u'%') {
            result += u'%';
            ++i;
        } else if (kind == u'd' || kind == u's' || kind == u'u') {
            if (next < arguments.size())
                result += arguments.at(next);
            ++next;
            ++i;
        } else {
            // A "%" before any other character is copied as it stands, so "%x" stays "%x"; a "%"
            // at the very end is copied by the first branch.
            result += c;
        }
    }
    return result;
}
