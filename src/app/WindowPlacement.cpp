/*
 * Geometry helpers for placing windows, and the text form of a list's column order and widths.
 * FitIntoArea clamps a rectangle into a screen area. PlaceBeside tries the owner's right side,
 * then its left side, both through FitIntoArea, and otherwise falls back to a spot inside the
 * owner. ColumnPlacesText writes "column:width" pairs, and ColumnPlacesFromText reads them back
 * and accepts only a complete, valid set.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <QSet>
#include <QStringList>

QRect FitIntoArea(const QRect& window, const QRect& area)
{
    if (area.isEmpty())
        return window;
    // The size is cut to the area and kept at least 1×1; an 800×600 window in a 1024×500 area
    // becomes 800×500.
    const QSize size = window.size().boundedTo(area.size()).expandedTo(QSize(1, 1));
    // The room a window of that size has to move in; none when it fills the area.
    const int left = std::clamp(window.x(), area.x(), area.x() + area.width() - size.width());
    const int top = std::clamp(window.y(), area.y(), area.y() + area.height() - size.height());
    return {QPoint(left, top), size};
}

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area, int keepClearBottom)
{
    const QSize fitted = area.isEmpty() ? size : size.boundedTo(area.size());
    // QRect::right() is left + width - 1, so a pane starting at owner.right() + 1 ends at or
    // before area.right() exactly when this holds.
    if (area.isEmpty() || owner.right() + fitted.width() <= area.right())
        return FitIntoArea({QPoint(owner.right() + 1, owner.top()), fitted}, area);
    if (owner.left() - fitted.width() >= area.left())
        return FitIntoArea({QPoint(owner.left() - fitted.width(), owner.top()), fitted}, area);
    // With no room on either side, the pane goes inside the owner at its right edge, with its top
    // just below keepClearBottom and its height cut to what is left, but never below 1.
    const QRect inside = owner.intersected(area);
    const int top = std::max(keepClearBottom + 1, inside.top());
    const QSize room(std::min(fitted.width(), inside.width()),
                     std::max(1, std::min(fitted.height(), inside.bottom() - top + 1)));
    return {QPoint(inside.right() - room.width() + 1, top), room};
}

QString ColumnPlacesText(const QList<TColumnPlace>& columns)
{
    QStringList parts;
    for (const TColumnPlace& column : columns)
        parts.append(QStringLiteral("%1:%2").arg(column.Column).arg(column.Width));
    return parts.join(QLatin1Char(','));
}

QList<TColumnPlace> ColumnPlacesFromText(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // A different count means another list layout, and the result is empty.
    if (parts.size() != count)
        return {};
    QList<TColumnPlace> columns;
    QSet<int> seen;
    for (const QString& part : parts) {
        const QStringList pair = part.split(QLatin1Char(':'));
        bool columnOk = false;
        bool widthOk = false;
        const int column = pair.value(0).trimmed().toInt(&columnOk);
        const int width = pair.value(1).trimmed().toInt(&widthOk);
        // pair.value gives an empty string for a missing part, whose toInt fails, so "3" or "3:"
        // is refused; a repeated column is refused too.
        if (pair.size() != 2 || !columnOk || !widthOk || column < 0 || column >= count ||
            width <= 0 || seen.contains(column))
            return {};
        seen.insert(column);
        columns.append({column, width});
    }
    return columns;
}
