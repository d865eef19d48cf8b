#pragma once

#include <QRect>
#include <QtGlobal>

#include <array>
#include <utility>

// The scaling steps a multi-scale skin picture can hold: 100 % to 400 % of the design size.
enum TOrbUIDPI : quint8
{
    dpi100,
    dpi125,
    dpi150,
    dpi175,
    dpi200,
    dpi250,
    dpi300,
    dpi350,
    dpi400,
};
constexpr int kOrbUIDPICount = 9;

qreal OrbUIDPIScale(TOrbUIDPI step);

// A set of steps, one bit per step.
class TOrbUIDPISet
{
public:
    constexpr TOrbUIDPISet() = default;
    constexpr TOrbUIDPISet(std::initializer_list<TOrbUIDPI> steps)
    {
        for (const TOrbUIDPI step : steps)
            fBits |= quint16(1u << step);
    }
    constexpr void Add(TOrbUIDPI step) { fBits |= quint16(1u << step); }
    constexpr bool Contains(TOrbUIDPI step) const { return (fBits >> step) & 1u; }
    int Count() const;

private:
    quint16 fBits = 0;
};

// Left, top, right and bottom edges, or band widths for a shadow.
struct TOrbUIRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool operator==(const TOrbUIRect&) const = default;
};

// The step a multi-scale picture is drawn with at `dfactor`: the largest step not above it
// when the set has it, else the smallest step of the set at least as large, else the largest.
TOrbUIDPI GetUseDPI(TOrbUIDPISet set, qreal dfactor);

// Where the frames of `step` lie in a multi-scale strip: one row of `stateCount` frames per
// step of `set`, in ascending order, side by side and top-aligned.
QRect SkinRowRect(TOrbUIDPISet set, TOrbUIDPI step, int defWidth, int defHeight, int stateCount);

// The source and target rectangles of a frame of `frame` size drawn into `target` with the
// stretchable centre `split`: corners keep their size, edges stretch along, the centre fills.
// Parts with nothing to draw come out empty.
std::array<std::pair<QRect, QRect>, 9> NinePartRects(QSize frame, TOrbUIRect split,
                                                     const QRect& target);
// Whether `split` marks a centre to stretch.
bool HasSplit(TOrbUIRect split);
// Whether `split` can be drawn as nine parts.
bool IsNinePartSplit(TOrbUIRect split);
