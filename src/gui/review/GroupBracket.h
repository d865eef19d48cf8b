#pragma once

#include <QColor>
#include <QLine>
#include <QList>
#include <QRect>

// The lines of the bracket that joins a group's rows, drawn in the left indent.
// g: this row's group, p/n: the group of the row above/below (-1 when missing); row: the row
// rectangle, whose top() and bottom() are its first and last pixel rows.
QList<QLine> GroupBracketLines(int g, int p, int n, const QRect& row, int indent);

constexpr QRgb kBracketColor = qRgb(56, 56, 56);
