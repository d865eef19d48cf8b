#pragma once

#include <functional>
#include <QPair>
#include <QString>

// The width of a text in the window's font, in pixels.
using TTextWidth = std::function<int(const QString&)>;

// The labels of the minimum and maximum spinners, the shorter padded with trailing spaces until
// it is at least as wide as the other, so the two spinners line up. A difference no wider than
// the letter s is left alone.
QPair<QString, QString> PaddedSpinnerLabels(const QString& minimum, const QString& maximum,
                                            const TTextWidth& width);
// The same for the current language's texts.
QPair<QString, QString> SpinnerLabels(const TTextWidth& width);
