/*
 * Decides which folders a search leaves out and how chosen folders relate to each other. It does
 * this by plain path-prefix tests, by a fixed set of never-entered places (pseudo file systems,
 * trash folders and recycle bins), and by the system folder when defaults apply. A user exclusion
 * matches by its path text, by the path its link resolves to, or by the device and inode of the
 * folder it names. Enclosing finds the listed exclusion that covers a path. It tries text first,
 * then the locations the mount table gives for each path.
 */
#include "FolderRules.h"

#include "config/AppConfig.h"
#include "config/EnvironmentStrings.h"
#include "config/PublicFuns.h"

#include <algorithm>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {

QString WithoutTrailingSlash(const QString& path)
{
    QString result = path;
    // A lone "/" is kept, so the root never becomes an empty string.
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

bool IsPseudoFileSystem(const QString& path)
{
    // Never entered, not even as a chosen root: their files are not data.
    static const QString kNeverBelow[] = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                          QStringLiteral("/dev")};
    for (const QString& root : kNeverBelow) {
        if (IsSameOrInside(path, root))
            return true;
    }
    // Removable disks are mounted below /run/media, so only /run itself is kept out.
    return path == u"/run";
}

bool IsTrashFolderName(QStringView name)
{
    // Matches ".Trash" and per-user ".Trash-<something>" folders, but not names such as
    // ".Trashcan".
    return name == u".Trash" || name.startsWith(u".Trash-");
}

} // namespace

bool IsSameOrInside(const QString& inner, const QString& outer)
{
    // The prefix must end at a path boundary. For example, "/home/ab" against "/home/a" fails
    // because the next character is 'b', while an outer path ending in "/", such as "/", holds
    // every path that starts with it.
    if (!inner.startsWith(outer))
        return false;
    return inner.size() == outer.size() || outer.endsWith(QLatin1Char('/')) ||
           inner.at(outer.size()) == QLatin1Char('/');
}

QStringList RemoveNestedPaths(const QStringList& paths)
{
    QStringList sorted = paths;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable, case-insensitive sort affects only the order of the result; the nesting test
    // below compares every pair either way.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    QStringList kept;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const QString& candidate = sorted.at(i);
        bool nested = false;
        for (qsizetype j = 0; j < sorted.size() && !nested; ++j) {
            if (j == i)
                continue;
            const QString& other = sorted.at(j);
            // Of equal entries the first stays.
            if (candidate == other)
                nested = j < i;
            else
                nested = IsSameOrInside(candidate, other);
        }
        if (!nested)
            kept.append(candidate);
    }
    return kept;
}

TFolderSkipRules::TFolderSkipRules(const QString& windowsFolder, const QString& homeTrash)
    : fWindowsFolder(WithoutTrailingSlash(windowsFolder)),
      fHomeTrash(WithoutTrailingSlash(homeTrash))
{
}

TFolderSkipRules TFolderSkipRules::ForThisSystem()
{
    return TFolderSkipRules(ExpandPathTokens(QStringLiteral("%windows%")),
                            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/Trash"));
}

bool TFolderSkipRules::IsSkippedFolder(const QString& path, bool withDefaults) const
{
    // The system folder is skipped only with defaults on; the never-entered places are skipped
    // always.
    return IsNeverEntered(path) || (withDefaults && WithoutTrailingSlash(path) == fWindowsFolder);
}

bool TFolderSkipRules::IsNeverEntered(const QString& path) const
{
    // Case-sensitive and anywhere in the path, so every folder below a recycle bin is caught too.
    if (path.contains(QStringLiteral("$RECYCLE.BIN")))
        return true;
    const QString bare = WithoutTrailingSlash(path);
    if (bare == fHomeTrash || IsPseudoFileSystem(bare))
        return true;
    const qsizetype slash = bare.lastIndexOf(QLatin1Char('/'));
    // With no slash, slash is -1 and the whole text is taken as the name.
    return IsTrashFolderName(QStringView(bare).mid(slash + 1));
}

TExcludedFolders::TExcludedFolders(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        fFolders.insert(folder);
        fListed.append(folder);
        // Named through a link, it is the folder the link leads to that stays out.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty())
            fFolders.insert(real);
        struct stat info
        {
        };
        if (stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            fIds.insert({quint64(info.st_dev), quint64(info.st_ino)});
    }
}

bool TExcludedFolders::Contains(const QString& path) const
{
    if (fFolders.isEmpty())
        return false;
    // All trailing slashes are ignored on the probe, and one added slash is tried, matching either
    // form of a listed entry.
    return fFolders.contains(path) || fFolders.contains(path + QLatin1Char('/')) ||
           fFolders.contains(WithoutTrailingSlash(path));
}

bool TExcludedFolders::ContainsFolder(quint64 device, quint64 inode) const
{
    return fIds.contains({device, inode});
}

QString TExcludedFolders::Enclosing(const QString& path, const TMountTable& mounts) const
{
    const QString cleaned = QDir::cleanPath(path);
    for (const QString& folder : fListed) {
        if (IsSameOrInside(cleaned, QDir::cleanPath(folder)))
            return folder;
    }
    // Only reached when no text prefix matched. An invalid location for the path ends the search
    // with no match.
    const TFsLocation location = mounts.LocatePath(path);
    if (!location.IsValid())
        return {};
    for (const QString& folder : fListed) {
        if (location.IsSameOrInside(mounts.LocatePath(folder)))
            return folder;
    }
    return {};
}

QStringList DefaultExclusions()
{
    QStringList folders = DefaultExcludedFolders();
    folders << WindowsDir() << ProgramFilesDir()
            << ExpandPathTokens(QStringLiteral("%COMMON_APPDATA%"));
    return folders;
}

void SplitExclusions(const QStringList& folders, QStringList* own, QStringList* defaults)
{
    QSet<QString> known;
    for (const QString& folder : DefaultExclusions())
        known.insert(WithoutTrailingSlash(folder));
    for (const QString& folder : folders)
        (known.contains(WithoutTrailingSlash(folder)) ? defaults : own)->append(folder);
}
