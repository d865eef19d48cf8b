/*
 * Collects what a removal left in place as entries keyed by reason and text together. Entry finds
 * or appends the entry for such a pair, so Add and Merge share one lookup. Counts grow without
 * limit while Examples stop at kExamples paths.
 */
#include "RemovalSummary.h"

#include <algorithm>

TKeptFiles& TRemovalSummary::Entry(TKeepReason reason, const QString& text)
{
    auto entry = std::find_if(fEntries.begin(), fEntries.end(), [&](const TKeptFiles& kept) {
        return kept.Reason == reason && kept.Text == text;
    });
    if (entry != fEntries.end())
        return *entry;
    // New pairs go to the end, which keeps the first-met order the reports follow.
    fEntries.append({reason, text, 0, {}});
    return fEntries.last();
}

void TRemovalSummary::Add(TKeepReason reason, const QString& text, const QString& path)
{
    TKeptFiles& entry = Entry(reason, text);
    ++entry.Count;
    if (entry.Examples.size() < kExamples)
        entry.Examples.append(path);
}

void TRemovalSummary::Merge(const TRemovalSummary& other)
{
    for (const TKeptFiles& theirs : other.fEntries) {
        TKeptFiles& entry = Entry(theirs.Reason, theirs.Text);
        // Counts add in full, while examples fill only the free slots in order: 2 here and 3 there
        // keep 3, taking the first of theirs.
        entry.Count += theirs.Count;
        for (const QString& path : theirs.Examples) {
            if (entry.Examples.size() < kExamples)
                entry.Examples.append(path);
        }
    }
    // Untouched files of both summaries add up, as if one job had stopped before all of them.
    Untouched += other.Untouched;
}

int TRemovalSummary::Kept() const
{
    int count = 0;
    for (const TKeptFiles& entry : fEntries)
        count += entry.Reason == krFailed ? 0 : entry.Count;
    return count;
}

int TRemovalSummary::Failed() const
{
    int count = 0;
    for (const TKeptFiles& entry : fEntries)
        count += entry.Reason == krFailed ? entry.Count : 0;
    return count;
}
