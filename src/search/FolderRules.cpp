#include "FolderRules.h"

#include "config/EnvironmentStrings.h"

#include <algorithm>
#include <QCollator>
#include <QStandardPaths>

namespace {

QString WithoutTrailingSlash(const QString& path)
{
    QString result = path;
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
    return name == u".Trash" || name.startsWith(u".Trash-");
}

} // namespace

bool IsSameOrInside(const QString& inner, const QString& outer)
{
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

bool TFolderSkipRules::IsSkippedFolder(const QString& path) const
{
    if (path.contains(QStringLiteral("$RECYCLE.BIN")))
        return true;
    const QString bare = WithoutTrailingSlash(path);
    if (bare == fWindowsFolder || bare == fHomeTrash || IsPseudoFileSystem(bare))
        return true;
    const qsizetype slash = bare.lastIndexOf(QLatin1Char('/'));
    return IsTrashFolderName(QStringView(bare).mid(slash + 1));
}

TExcludedFolders::TExcludedFolders(const QStringList& folders)
{
    for (const QString& folder : folders)
        fFolders.insert(folder);
}

bool TExcludedFolders::Contains(const QString& path) const
{
    if (fFolders.isEmpty())
        return false;
    return fFolders.contains(path) || fFolders.contains(path + QLatin1Char('/'));
}
