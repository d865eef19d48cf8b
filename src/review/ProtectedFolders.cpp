#include "ProtectedFolders.h"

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
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString cleaned = QDir::cleanPath(folder);
        fPrefixes.append(WithSlash(cleaned));
        // The scan lists files under the names it walked, which may be the real ones.
        const QString real = QFileInfo(cleaned).canonicalFilePath();
        if (!real.isEmpty() && real != cleaned)
            fPrefixes.append(WithSlash(real));
    }
    fPrefixes.removeDuplicates();
}

bool TProtectedFolders::Protects(const QString& path) const
{
    if (fPrefixes.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QString asFolder = WithSlash(cleaned);
    for (const QString& prefix : fPrefixes) {
        if (cleaned.startsWith(prefix) || asFolder == prefix)
            return true;
    }
    return false;
}
