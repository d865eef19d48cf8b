/*
 * Translates each duplicate-search mode to the word a result file stores for it and back, using
 * one table that both lookups scan from the start.
 */
#include "ResultFileFields.h"

#include <iterator>
#include <QString>

namespace {

struct TModeName
{
    TDuplicateType Mode;
    const char* Name;
};

// Words rather than numbers, so a reader of the file needs no table.
constexpr TModeName kModeNames[] = {
    {dtFileName, "name"},    {dtDataSize, "size"},        {dtMd5, "md5"},
    {dtMd5Part, "md5_part"}, {dtSimilarImage, "picture"},
};

} // namespace

const char* ModeName(TDuplicateType mode)
{
    for (const TModeName& entry : kModeNames) {
        if (entry.Mode == mode)
            return entry.Name;
    }
    // A mode missing from the table is written as the MD5 word, so the writer always gets a name.
    return "md5";
}

bool ModeFromName(const QString& name, TDuplicateType* mode)
{
    for (const TModeName& entry : kModeNames) {
        if (name == QLatin1String(entry.Name)) {
            *mode = entry.Mode;
            return true;
        }
    }
    // On no match `*mode` is left as it was, so the caller keeps its previous value.
    return false;
}
