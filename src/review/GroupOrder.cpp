/*
 * Turns a header click into a sort state, and a sort state into the order of the result's groups.
 * GroupOrder walks the rows group by group and ranks each by a number or a collation key taken
 * from its first row (its reclaimable bytes for Reclaimable). It then sorts with the scan position
 * as the tiebreak and returns each group's first row.
 */
#include "GroupOrder.h"

#include <algorithm>
#include <QCollator>
#include <QCollatorSortKey>

namespace {

// Number is the numeric key, or for Name and Path the index of the group's collation key in texts.
struct TRankedGroup
{
    size_t FirstRow;
    int ScanPos;
    qint64 Number;
};

qint64 NumberKey(const TResultRows& rows, size_t first, TGroupKey key)
{
    const TDuplicateFile& file = *rows.Row(first)->FileData;
    switch (key) {
    case TGroupKey::Size:
        return file.FileSize;
    case TGroupKey::Modified:
        return file.LastNs;
    case TGroupKey::Created:
        return file.CreateNs;
    case TGroupKey::Reclaimable:
        return rows.GroupReclaimable(first);
    case TGroupKey::Pixels:
        // Multiplied as 64-bit: 50000 x 50000 = 2.5e9 would overflow an int.
        return qint64(file.PictureWidth()) * file.PictureHeight();
    default:
        return 0;
    }
}

} // namespace

TGroupSort NextGroupSort(const TGroupSort& current, TGroupKey clicked)
{
    // Trace: from {Size, ascending}, clicking Size gives descending, and clicking it again gives
    // the default ScanOrder; clicking Name instead starts {Name, ascending}.
    if (clicked == TGroupKey::ScanOrder || current.Key != clicked)
        return {clicked, false};
    if (!current.Descending)
        return {clicked, true};
    return {};
}

std::vector<size_t> GroupOrder(const TResultRows& rows, const TGroupSort& sort)
{
    std::vector<TRankedGroup> groups;
    for (size_t first = 0; first < rows.RowCount(); first = rows.GroupEnd(first))
        groups.push_back({first, rows.Row(first)->ScanPos, 0});

    const bool textual = sort.Key == TGroupKey::Name || sort.Key == TGroupKey::Path;
    // Names compare the way the user's language sorts them; the keys are made once per group,
    // since comparing through the collator each time costs several times more.
    std::vector<QCollatorSortKey> texts;
    if (textual) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Numeric mode sorts digit runs by value, so "img2" comes before "img10".
        collator.setNumericMode(true);
        texts.reserve(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            const TDuplicateFile& file = *rows.Row(groups[i].FirstRow)->FileData;
            const QString text = sort.Key == TGroupKey::Name
                                     ? file.BaseName()
                                     : (file.Folder() ? file.Folder()->Path() : QString());
            texts.push_back(collator.sortKey(text));
            groups[i].Number = static_cast<qint64>(i);
        }
    } else if (sort.Key != TGroupKey::ScanOrder) {
        for (TRankedGroup& group : groups)
            group.Number = NumberKey(rows, group.FirstRow, sort.Key);
    }

    const auto compareKeys = [&](const TRankedGroup& a, const TRankedGroup& b) {
        // For ScanOrder every pair ties, so only the scan position below decides.
        if (sort.Key == TGroupKey::ScanOrder)
            return 0;
        if (textual)
            return texts[static_cast<size_t>(a.Number)].compare(
                texts[static_cast<size_t>(b.Number)]);
        return a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
    };
    std::sort(groups.begin(), groups.end(), [&](const TRankedGroup& a, const TRankedGroup& b) {
        const int order = compareKeys(a, b);
        if (order != 0)
            return sort.Descending ? order > 0 : order < 0;
        // std::sort is not stable, so equal keys fall back to ScanPos, ascending even when the key
        // is descending.
        return a.ScanPos < b.ScanPos;
    });

    std::vector<size_t> order;
    order.reserve(groups.size());
    for (const TRankedGroup& group : groups)
        order.push_back(group.FirstRow);
    return order;
}
