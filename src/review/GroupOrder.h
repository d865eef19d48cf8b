#pragma once

#include "review/ResultRows.h"

#include <vector>

// What the groups of the result list are ordered by. ScanOrder is the order the scan gave.
enum class TGroupKey
{
    ScanOrder,
    Name,
    Path,
    Size,
    Modified,
    Created,
    Reclaimable,
    Pixels // similar pictures: width times height
};

struct TGroupSort
{
    TGroupKey Key = TGroupKey::ScanOrder;
    bool Descending = false;

    bool operator==(const TGroupSort&) const = default;
};

// A header click: another key starts ascending, the same key goes on to descending, and a third
// click brings back the scan's order.
TGroupSort NextGroupSort(const TGroupSort& current, TGroupKey clicked);

// The first row of every group in `rows`, in the order `sort` shows the groups. A group is
// ranked by its first row's value (by its reclaimable bytes for Reclaimable); groups with equal
// keys keep the scan's order, in both directions.
std::vector<size_t> GroupOrder(const TResultRows& rows, const TGroupSort& sort);
