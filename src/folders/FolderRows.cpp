#include "FolderRows.h"

namespace {

bool LiesIn(const TFolderEntry* entry, const TFolderEntry& folder)
{
    // Files on another device name an entry of their own for their folder.
    if (entry && entry->TwinOf)
        entry = entry->TwinOf;
    for (; entry; entry = entry->Parent) {
        if (entry == &folder)
            return true;
    }
    return false;
}

} // namespace

QList<int> RowsInFolder(const TResultRows& rows, const TFolderEntry& folder)
{
    QList<int> inside;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        const PFileData row = rows.Row(i);
        if (!row->deleted && LiesIn(row->FileData->Folder(), folder))
            inside.append(int(i));
    }
    return inside;
}
