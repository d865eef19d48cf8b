#include "GroupBracket.h"

namespace {

// The bracket runs this far right of the row's left edge.
constexpr int kBracketX = 10;

} // namespace

QList<QLine> GroupBracketLines(int g, int p, int n, const QRect& row, int indent)
{
    const bool joinsAbove = g == p;
    const bool joinsBelow = g == n;
    if (!joinsAbove && !joinsBelow)
        return {};
    const int x = row.left() + kBracketX;
    const int top = row.top();
    const int bottom = row.bottom();
    if (joinsAbove && joinsBelow)
        return {QLine(x, top, x, bottom)};
    const int middle = top + (bottom - top) / 2;
    const QLine tick(x, middle, row.left() + indent, middle);
    if (joinsBelow)
        return {tick, QLine(x, middle, x, bottom)};
    // The last row reaches one pixel up, so the bracket has no gap at the row boundary.
    return {tick, QLine(x, middle, x, top - 1)};
}
