/*
 * Finds the theme icon for a file's type by extension alone, trying the type's own icon, then its
 * generic icon, then the fallback.
 */
#include "ui/FileTypeIcon.h"

#include <QMimeDatabase>

QIcon FileTypeIcon(const QString& sample, const QIcon& fallback)
{
    if (sample.isEmpty())
        return fallback;
    // A bare extension gets a base name, so ".jpg" is looked up as "file.jpg".
    const QString name = sample.startsWith(QLatin1Char('.')) ? QStringLiteral("file") + sample
                                                             : sample;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Unknown extensions resolve to the default type, which counts as no match.
    if (!type.isValid() || type.isDefault())
        return fallback;
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
}
