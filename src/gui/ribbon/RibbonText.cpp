/*
 * Converts labels between their mnemonic-marked form and their plain form: one strips the markers
 * for speech, the other adds a marker to each label that can take one.
 */
#include "ribbon/RibbonText.h"

QString RibbonSpokenText(const QString& text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // "&&" stands for one ampersand; a single one only marks the next letter.
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                spoken += u'&';
                ++i;
            }
            continue;
        }
        spoken += text[i];
    }
    // A lone trailing ampersand has no letter after it and is dropped; trimming removes edge
    // spaces left behind.
    return spoken.trimmed();
}

QStringList WithMnemonics(const QStringList& texts)
{
    QStringList marked;
    // Holds lower-cased marked characters, so "Save" then "share" become "&Save" and "s&hare"; a
    // text with no free letter or digit stays unmarked.
    QString taken;
    for (const QString& text : texts) {
        QString escaped = text;
        escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
        qsizetype at = -1;
        for (qsizetype i = 0; i < escaped.size() && at < 0; ++i) {
            const QChar letter = escaped[i].toLower();
            if (letter.isLetterOrNumber() && !taken.contains(letter))
                at = i;
        }
        if (at >= 0) {
            taken += escaped[at].toLower();
            escaped.insert(at, QLatin1Char('&'));
        }
        marked.append(escaped);
    }
    return marked;
}
