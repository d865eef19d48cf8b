/*
 * Holds the checks the removal jobs run on each ticked file before acting on it, and the refusals
 * that result. Every Refuse helper fills a TRefusal with a reason, a translated text and a system
 * code, then returns false, so a check can end with it. TakeProtectedFiles runs once before any
 * file is handled. InGroupOrder lines the files up so that ConfirmKeptCopy keeps one confirmed
 * copy per group. Each file is then compared with that copy and checked again just before its name
 * is used.
 */
#include "CopyChecks.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "review/ProtectedFolders.h"

#include <algorithm>
#include <cerrno>

namespace {

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

QString ChangedText()
{
    return Text("FileChanged",
                "The file changed after the scan, so it is no longer known to be a copy.");
}

} // namespace

QSet<const TDuplicateFile*> TakeProtectedFiles(const TCheckedFiles& files,
                                               const QStringList& protectedFolders,
                                               TKeptCopies& kept)
{
    QSet<const TDuplicateFile*> taken;
    const TProtectedFolders protection(protectedFolders);
    // With no protected folders nothing is taken, and `kept` is left as it was.
    if (protection.IsEmpty())
        return taken;
    for (const PFileData row : files) {
        if (protection.Protects(row->FileData->FileName())) {
            taken.insert(row->FileData);
            // A protected ticked file joins its group's kept copies, so the other files of that
            // group can still go against it.
            kept[row->Group].append(row->FileData);
        }
    }
    return taken;
}

bool Refuse(TRefusal* refusal, TKeepReason reason, const QString& text, int code)
{
    *refusal = {reason, text, code};
    return false;
}

bool RefuseFor(const TScannedFile& file, TRefusal* refusal)
{
    // The state picks the reason: sfChanged gives krChanged, sfFolderChanged gives
    // krFolderChanged, and sfInUse gives krInUse with EBUSY. Any other state gives krFailed with
    // the system text of the file's own error.
    switch (file.State()) {
    case sfChanged:
        return RefuseChanged(refusal);
    case sfFolderChanged:
        return Refuse(refusal, krFolderChanged,
                      Text("FolderChanged", "A folder on its path is no longer the one the scan "
                                            "listed (moved, replaced or now a link), so the path "
                                            "is not followed."));
    case sfInUse:
        return Refuse(refusal, krInUse, Text("FileInUse", "The file is in use by another process."),
                      EBUSY);
    default:
        return Refuse(refusal, krFailed, SystemErrorText(file.Error()), file.Error());
    }
}

bool RefuseProtected(TRefusal* refusal)
{
    return Refuse(refusal, krProtected,
                  Text("Protected", "The file lies in a protected folder: it is always kept."));
}

bool RefuseChanged(TRefusal* refusal)
{
    return Refuse(refusal, krChanged, ChangedText());
}

bool RefuseWithoutKeptCopy(TRefusal* refusal)
{
    return Refuse(refusal, krLastCopy,
                  Text("NoKeptCopy", "No other copy of this file is left as the scan found it, "
                                     "so this one is kept."));
}

bool ConfirmKeptCopy(const QList<const TDuplicateFile*>& candidates, TScannedFile& kept)
{
    // The copy already held is reused only while it is sfSame, its name still leads to it and it
    // is unchanged. Otherwise the candidates are tried in list order.
    if (kept.State() == sfSame && kept.NameStillLeadsHere() && kept.Unchanged())
        return true;
    for (const TDuplicateFile* file : candidates) {
        TScannedFile candidate(*file, TScannedFile::lkShared);
        if (candidate.State() == sfSame) {
            // The first candidate that is still sfSame is moved into `kept`, so it stays open
            // there with its shared lock while the group is handled.
            kept = std::move(candidate);
            return true;
        }
    }
    // When no candidate is left, `kept` is reset to an empty TScannedFile. A later call then tries
    // the candidates again instead of trusting the stale copy.
    kept = TScannedFile();
    return false;
}

bool RefuseUnlessSameContent(const TScannedFile& file, const TScannedFile& kept, TRefusal* refusal)
{
    // Whatever made the two copies: a name and a size, a partial digest, or a whole digest that
    // may come from the cache and belong to other bytes with the same key (a disk changed
    // elsewhere, numbers reused).
    QString unread;
    if (SameContent(file.Fd(), kept.Fd(), &unread))
        return true;
    // An empty `unread` means both files were read and the bytes differ, which gives krNotACopy.
    // Any text means reading failed, and that text becomes a krFailed refusal.
    return unread.isEmpty() ? Refuse(refusal, krNotACopy,
                                     Text("NotACopy", "Its content differs from the copy that "
                                                      "is kept, so it is not a copy."))
                            : Refuse(refusal, krFailed, unread);
}

bool RefuseIfMovedOrChanged(const TScannedFile& file, TRefusal* refusal)
{
    // When the name still leads to the file and it is unchanged, this returns true without
    // touching `refusal`.
    return (file.NameStillLeadsHere() && file.Unchanged()) || RefuseChanged(refusal);
}

QList<PFileData> InGroupOrder(const TCheckedFiles& files)
{
    QList<PFileData> order = files.values();
    // A stable sort keeps the map's order within each group. For example, rows in groups [2, 1, 2]
    // become [1, 2, 2], with the two group-2 rows in their old order.
    std::stable_sort(order.begin(), order.end(),
                     [](PFileData a, PFileData b) { return a->Group < b->Group; });
    return order;
}
