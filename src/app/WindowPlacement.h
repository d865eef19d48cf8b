#pragma once

#include <QList>
#include <QRect>
#include <QString>

// A window rectangle (frame included) moved and cut so that it lies wholly inside `area`, the
// usable part of a screen: no larger than the area, and shifted in from any edge it crosses.
QRect FitIntoArea(const QRect& window, const QRect& area);

// Where a floating pane of `size` (frame included) opens beside `owner`, the main window's
// frame, on the usable `area`: to its right when the area has room there, else to its left,
// else inside the owner at its right edge, below `keepClearBottom`, the lowest line of the
// commands it must not cover.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area, int keepClearBottom);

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
