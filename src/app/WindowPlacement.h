#pragma once

#include <QList>
#include <QRect>
#include <QString>

// A window rectangle (frame included) moved and cut so that it lies wholly inside `area`, the
// usable part of a screen: no larger than the area, and shifted in from any edge it crosses.
QRect FitIntoArea(const QRect& window, const QRect& area);

// One column of a list as shown: which column (its model index) and how wide.
struct TColumnPlace
{
    int Column = 0;
    int Width = 0;
    bool operator==(const TColumnPlace&) const = default;
};

// The columns in shown order as text, "1:200,0:381,...", for a settings file.
QString ColumnPlacesText(const QList<TColumnPlace>& columns);
// Back from that text for a list of `count` columns; empty unless every column is named once
// with a positive width, so a hand-edited or older entry leaves the list as it is.
QList<TColumnPlace> ColumnPlacesFromText(const QString& text, int count);
