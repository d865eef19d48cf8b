#include "RemovalSummary.h"

#include <algorithm>

void TRemovalSummary::Add(TKeepReason reason, const QString& text, const QString& path)
{
    auto entry = std::find_if(fEntries.begin(), fEntries.end(), [&](const TKeptFiles& kept) {
        return kept.Reason == reason && kept.Text == text;
    });
    if (entry == fEntries.end()) {
        fEntries.append({reason, text, 0, {}});
        entry = fEntries.end() - 1;
    }
    ++entry->Count;
    if (entry->Examples.size() < kExamples)
        entry->Examples.append(path);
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
