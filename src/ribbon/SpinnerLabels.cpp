/*
 * Pads the shorter of the two spinner captions with trailing spaces, measuring every candidate
 * through the caller's width function. SpinnerLabels passes in the translated captions.
 */
#include "SpinnerLabels.h"

#include "config/LanguageTables.h"

namespace {

void PadTo(QString& shorter, int target, const TTextWidth& width)
{
    // Adds one space at a time and keeps the padded text only when it measures wider. The result
    // can therefore pass the target by less than a space's width.
    int current = width(shorter);
    while (current < target) {
        const QString padded = shorter + QLatin1Char(' ');
        const int wider = width(padded);
        // A font whose space has no width would never get there.
        if (wider <= current)
            break;
        shorter = padded;
        current = wider;
    }
}

} // namespace

QPair<QString, QString> PaddedSpinnerLabels(const QString& minimum, const QString& maximum,
                                            const TTextWidth& width)
{
    QPair<QString, QString> labels{minimum, maximum};
    const int minWidth = width(minimum);
    const int maxWidth = width(maximum);
    const int letterS = width(QStringLiteral("s"));
    // Example: widths 50 and 62, with the letter s at 6, differ by 12, so the minimum caption is
    // padded to at least 62. A gap of 6 would be left alone.
    if (minWidth < maxWidth && maxWidth - minWidth > letterS)
        PadTo(labels.first, maxWidth, width);
    else if (maxWidth < minWidth && minWidth - maxWidth > letterS)
        PadTo(labels.second, minWidth, width);
    return labels;
}

QPair<QString, QString> SpinnerLabels(const TTextWidth& width)
{
    return PaddedSpinnerLabels(
        Translate(QStringLiteral("Translation"),
                  QStringLiteral("frmDFSettings.lblMinimize.Caption"), QStringLiteral("Minimum:")),
        Translate(QStringLiteral("Translation"), QStringLiteral("frmDFSettings.lblMaxmize.Caption"),
                  QStringLiteral("Maximum:")),
        width);
}
