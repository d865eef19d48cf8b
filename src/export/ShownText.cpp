/*
 * Escapes each run of text between tab, CR and LF through EscapedControls, and keeps those three
 * separators unchanged.
 */
#include "ShownText.h"

#include "config/TerminalText.h"

QString ShownText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    // Runs one past the end, so the last piece is escaped too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text.at(i) != u'\t' && text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        result += EscapedControls(text.mid(start, i - start));
        if (!end)
            result += text.at(i);
        start = i + 1;
    }
    return result;
}
