/*
 * Plans page breaks by walking the rows one group run at a time, keeping the height already used
 * on the current page. It appends the row that opens each new page, and row 0 always opens the
 * first.
 */
#include "PrintPageBreaks.h"

#include <algorithm>

QList<int> PlanPageStarts(const QList<int>& rowHeights, const QList<int>& groups, int pageHeight)
{
    QList<int> starts{0};
    // Only rows present in both lists are planned.
    const int count = static_cast<int>(std::min(rowHeights.size(), groups.size()));
    int used = 0;
    int first = 0;
    while (first < count) {
        int end = first;
        int height = 0;
        while (end < count && groups.at(end) == groups.at(first))
            height += rowHeights.at(end++);
        // Example with pageHeight 100: used 70 and a run of 40 give 110, so the run opens a new
        // page and used becomes 40.
        if (used + height <= pageHeight) {
            used += height;
        } else if (height <= pageHeight) {
            starts.append(first);
            used = height;
        } else {
            // Taller than a page: split anyway, but row by row, never leaving a page empty.
            for (int row = first; row < end; ++row) {
                if (used > 0 && used + rowHeights.at(row) > pageHeight) {
                    starts.append(row);
                    used = 0;
                }
                used += rowHeights.at(row);
            }
        }
        first = end;
    }
    return starts;
}
