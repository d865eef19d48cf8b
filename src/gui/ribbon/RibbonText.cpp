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
    return spoken.trimmed();
}
