/*
 * Checks a reopened result against the disks. Each member is looked at with lstat and sorted into
 * same, changed or gone. Groups left with fewer than two members are dropped, and the counts are
 * formatted into a translated summary.
 */
#include "ReopenedResult.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"

#include <QFile>
#include <sys/stat.h>

namespace {

qint64 Nanoseconds(const timespec& time)
{
    // Seconds and nanoseconds in one 64-bit count, the unit of LastNs and ChangeNs.
    return qint64(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

enum class TMemberState
{
    Same,
    Changed,
    Gone,
};

TMemberState StateOf(const TDuplicateFile& file)
{
    QByteArray path = file.Folder() ? file.Folder()->NativePath : QByteArray();
    path += file.Name();
    struct stat info
    {
    };
    // A member that cannot be looked at cannot be acted on either.
    if (lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_dev != file.Device() || info.st_ino != file.Inode)
        return TMemberState::Gone;
    // The change time is compared too, so a rewrite that restores size and modification time still
    // shows.
    if (info.st_size != file.FileSize || Nanoseconds(info.st_mtim) != file.LastNs ||
        Nanoseconds(info.st_ctim) != file.ChangeNs)
        return TMemberState::Changed;
    return TMemberState::Same;
}

QString Counted(const char* key, const char* forms, qint64 count)
{
    return CountedText(
        Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(forms)),
        count, {QString::number(count)});
}

} // namespace

TReopenCounts ReverifySavedResult(TSavedResult& saved)
{
    TReopenCounts counts;
    // Cleared first, so Changed holds only what this pass finds.
    saved.Changed.clear();
    TDuplicateResult kept;
    for (const TDuplicateGroup& group : saved.Result->Groups) {
        TDuplicateGroup present;
        for (const PDuplicateFile file : group) {
            switch (StateOf(*file)) {
            case TMemberState::Gone:
                ++counts.Gone;
                // A gone member loses its tick, and continue leaves it out of the group.
                saved.Ticked.remove(file);
                continue;
            case TMemberState::Changed:
                ++counts.Changed;
                saved.Changed.insert(file);
                break;
            case TMemberState::Same:
                break;
            }
            present.append(file);
        }
        // A changed member of a dropped group was already counted, so counts.Changed can exceed
        // what saved.Changed keeps.
        if (present.size() >= 2) {
            kept.append(std::move(present));
            continue;
        }
        // A file alone is nobody's copy.
        for (const PDuplicateFile file : present) {
            saved.Ticked.remove(file);
            saved.Changed.remove(file);
        }
    }
    saved.Result->Groups = std::move(kept);
    return counts;
}

QString ReopenSummaryText(qint64 groups, const TReopenCounts& counts)
{
    // The caller's group count and the gone count take plural forms through Counted; the changed
    // count is a bare number.
    return FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("ReopenSummary"),
                  QStringLiteral("Opened %s; %s gone, %d changed since the result was saved.")),
        {Counted("ReopenGroups", "%d group|%d groups", groups),
         Counted("ReopenFilesGone", "%d file|%d files", counts.Gone),
         QString::number(counts.Changed)});
}
