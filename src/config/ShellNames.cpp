#include "ShellNames.h"

#include "LanguageTables.h"

#include <QDir>
#include <QMimeDatabase>
#include <QStorageInfo>

QString ShellDisplayName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QStorageInfo storage(path);
    // Only the mount point itself carries the label; a folder inside it is just a folder.
    if (!storage.isValid() || storage.rootPath() != QDir::cleanPath(path))
        return path;
    const QString label = storage.name();
    return label.isEmpty() ? path : label + QStringLiteral(" (") + path + QLatin1Char(')');
}

QString ShellTypeName(const QString& path)
{
    if (path.isEmpty())
        return {};
    // By the name only: the file may be gone, and reading it would be slow on a big list.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // A blank type reads as a fault in the preview; a name the desktop does not know is still
    // a file.
    if (!type.isValid() || type.isDefault() || type.comment().isEmpty())
        return Translate(QStringLiteral("Preview"), QStringLiteral("UnknownFileType"),
                         QStringLiteral("File"));
    return type.comment();
}
