/*
 * Tests whether a path lies under a protected folder. It first compares the text against
 * slash-ended prefixes of the cleaned and canonical folder names. When a protected folder exists,
 * it then checks where the path's parent folder lies in the mount table, caching the answer per
 * folder.
 */
#include "ProtectedFolders.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>

namespace {

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TProtectedFolders::TProtectedFolders(const QStringList& folders)
{
    bool anyExists = false;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString cleaned = QDir::cleanPath(folder);
        fPrefixes.append(WithSlash(cleaned));
        // The scan lists files under the names it walked, which may be the real ones.
        const QString real = QFileInfo(cleaned).canonicalFilePath();
        // Skipped when the folder does not exist (empty canonical path) or already is its real
        // path.
        if (!real.isEmpty() && real != cleaned)
            fPrefixes.append(WithSlash(real));
        anyExists = anyExists || !real.isEmpty();
    }
    fPrefixes.removeDuplicates();
    // With no existing protected folder the mount table is never read, fLocations stays empty and
    // Protects stops after the prefix test.
    if (!anyExists)
        return;
    fMounts = TMountTable::ForThisSystem();
    for (const QString& folder : folders) {
        const TFsLocation location = folder.isEmpty() ? TFsLocation() : fMounts.LocatePath(folder);
        if (location.IsValid())
            fLocations.append(location);
    }
}

bool TProtectedFolders::FolderLiesInside(const QString& folder) const
{
    const auto known = fFolderVerdicts.constFind(folder);
    if (known != fFolderVerdicts.cend())
        return known.value();
    const TFsLocation location = fMounts.LocatePath(folder);
    const bool inside =
        std::any_of(fLocations.cbegin(), fLocations.cend(), [&location](const TFsLocation& outer) {
            return location.IsSameOrInside(outer);
        });
    fFolderVerdicts.insert(folder, inside);
    return inside;
}

bool TProtectedFolders::Protects(const QString& path) const
{
    if (fPrefixes.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QString asFolder = WithSlash(cleaned);
    for (const QString& prefix : fPrefixes) {
        // The trailing slash of each prefix keeps "/srv/a/" from matching "/srv/ab/x"; asFolder
        // catches the folder itself, "/srv/a".
        if (cleaned.startsWith(prefix) || asFolder == prefix)
            return true;
    }
    if (fLocations.isEmpty())
        return false;
    // Where the file's folder really lies, so that a link or a bind mount cannot hide it.
    const qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/'));
    // "/x" has its slash at 0 and so lies in "/"; a path with no slash gives false.
    return slash >= 0 && FolderLiesInside(slash == 0 ? QStringLiteral("/") : cleaned.left(slash));
}
