/*
 * Splits at each semicolon and keeps the trimmed pieces that are not empty; "a; ;b" gives a and b.
 */
#include "FolderFieldText.h"

QStringList FoldersFromFieldText(const QString& text)
{
    QStringList folders;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString folder = piece.trimmed();
        if (!folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}
