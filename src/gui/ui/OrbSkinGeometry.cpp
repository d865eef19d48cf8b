/*
 * Maps scaling steps to factors and picks which step of a set to draw at a given device factor. It
 * also locates a step's row in a multi-scale strip and splits a frame into nine source and target
 * parts for stretching. The step enum indexes kScales directly, so the two must keep the same
 * order and count.
 */
#include "OrbSkinGeometry.h"

#include <cmath>

namespace {

// Indexed by TOrbUIDPI; callers must pass a step from 0 to 8.
constexpr std::array<qreal, kOrbUIDPICount> kScales{1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0};

qreal StepScale(int step)
{
    return kScales[size_t(step)];
}

int Scaled(int value, qreal scale)
{
    return static_cast<int>(std::lround(value * scale));
}

// A rectangle from its left, top and exclusive right and bottom edges.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

qreal OrbUIDPIScale(TOrbUIDPI step)
{
    return StepScale(step);
}

int TOrbUIDPISet::Count() const
{
    int count = 0;
    for (int step = 0; step < kOrbUIDPICount; ++step)
        count += Contains(TOrbUIDPI(step)) ? 1 : 0;
    return count;
}

TOrbUIDPI GetUseDPI(TOrbUIDPISet set, qreal dfactor)
{
    // With fewer than two steps the answer is dpi100, whichever step the set holds.
    if (set.Count() < 2)
        return dpi100;
    TOrbUIDPI below = dpi100;
    // Finds the largest step whose factor does not exceed dfactor: 1.6 gives dpi150, and anything
    // under 1.25 leaves dpi100.
    for (int step = kOrbUIDPICount - 1; step > 0; --step) {
        if (dfactor >= StepScale(step)) {
            below = TOrbUIDPI(step);
            break;
        }
    }
    if (set.Contains(below))
        return below;
    // Set {100, 200} at 1.6 lacks dpi150, so the smallest step of at least 1.6, dpi200, is taken;
    // at 4.5 no step is that large and the last loop returns dpi200.
    for (int step = 0; step < kOrbUIDPICount; ++step) {
        if (set.Contains(TOrbUIDPI(step)) && StepScale(step) >= dfactor)
            return TOrbUIDPI(step);
    }
    for (int step = kOrbUIDPICount - 1; step > 0; --step) {
        if (set.Contains(TOrbUIDPI(step)))
            return TOrbUIDPI(step);
    }
    return dpi100;
}

QRect SkinRowRect(TOrbUIDPISet set, TOrbUIDPI step, int defWidth, int defHeight, int stateCount)
{
    int left = 0;
    // Each smaller step in the set adds its rounded frame width times the state count, so rows lie
    // in ascending step order with no gaps.
    for (int before = 0; before < step; ++before) {
        if (set.Contains(TOrbUIDPI(before)))
            left += Scaled(defWidth, StepScale(before)) * stateCount;
    }
    const qreal scale = StepScale(step);
    return QRect(left, 0, static_cast<int>(std::lround(defWidth * scale * stateCount)),
                 Scaled(defHeight, scale));
}

bool HasSplit(TOrbUIRect split)
{
    return split.Left < split.Right || split.Top < split.Bottom;
}

bool IsNinePartSplit(TOrbUIRect split)
{
    return split.Left < split.Right && split.Top < split.Bottom;
}

std::array<std::pair<QRect, QRect>, 9> NinePartRects(QSize frame, TOrbUIRect split,
                                                     const QRect& target)
{
    const int w = frame.width();
    const int h = frame.height();
    // Column and row edges of the frame, and where they land in the target.
    const std::array<int, 4> sx{0, split.Left, split.Right, w};
    const std::array<int, 4> sy{0, split.Top, split.Bottom, h};
    const int right = target.left() + target.width();
    const int bottom = target.top() + target.height();
    // The outer target edges keep the frame's right and bottom margins: a frame 30 wide split at
    // 10 and 20, drawn into 0 to 100, gives columns 0, 10, 90 and 100.
    const std::array<int, 4> tx{target.left(), target.left() + split.Left,
                                right + split.Right - w, right};
    const std::array<int, 4> ty{target.top(), target.top() + split.Top,
                                bottom + split.Bottom - h, bottom};
    std::array<std::pair<QRect, QRect>, 9> parts;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Parts are stored row by row from the top-left; a band of zero width gives empty
            // rectangles, which DrawSkin skips.
            parts[size_t(row * 3 + column)] = {
                Edges(sx[size_t(column)], sy[size_t(row)], sx[size_t(column + 1)],
                      sy[size_t(row + 1)]),
                Edges(tx[size_t(column)], ty[size_t(row)], tx[size_t(column + 1)],
                      ty[size_t(row + 1)])};
        }
    }
    return parts;
}
