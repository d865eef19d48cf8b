/*
 * Finds the backup archives in one folder by their names and describes each one for the restore
 * list. ListBackupArchives walks the folder's regular files and tries each name with
 * ParseBackupArchiveName, first with "." and "," and then with the user's separator. For each name
 * that matches, it fills a TNodeData with a caption made from the name's time, the full path, the
 * size, and the entry count read by opening the archive. Files whose names match under no
 * separator are skipped, so other files in the folder do no harm.
 */
#include "BackupList.h"

#include "config/PublicFuns.h"
#include "config/UserDateText.h"
#include "removal/BackupArchive.h"
#include "removal/LazyZip.h"

#include <cmath>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Years 1 to 9999, all a date-time number can show.
constexpr TDateTime kFirstDay = -693593.0;
// This bound is exclusive: a stamp must be below it, while kFirstDay itself is allowed.
constexpr TDateTime kBeyondLastDay = 2958466.0;

// The archive is opened read-only just to count its entries and is then discarded without writing;
// the result is -1 when libzip cannot open it.
qint64 CountItems(const QString& path)
{
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return -1;
    const qint64 count = zip_get_num_entries(zip, 0);
    zip_discard(zip);
    return count;
}

} // namespace

bool ParseBackupArchiveName(const QString& name, const QString& decimalSeparator, TDateTime* stamp)
{
    // Seven is the length of "TSC" plus ".bak", so at least one character must lie between them;
    // "TSC1.bak" has size 8 and leaves "1".
    if (name.size() <= 7 || !name.startsWith(QLatin1String("TSC")) ||
        !name.endsWith(QLatin1String(".bak")))
        return false;
    // The number as the user writes it: no group separators, an optional exponent.
    const QString separator = QRegularExpression::escape(decimalSeparator);
    // The escaped separator matches only itself. Accepted forms include "45272", "45272.", ".5"
    // and "4.5e4", written with the given separator.
    const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(separator));
    // Drops the three-character prefix and the four-character suffix: "TSC45272,73125000.bak"
    // becomes "45272,73125000".
    QString number = name.mid(3, name.size() - 7);
    if (decimalSeparator.isEmpty() || !pattern.match(number).hasMatch())
        return false;
    // The match allows at most one separator, and it becomes ".". The C locale then parses the
    // number whatever the current locale is: "45272,73125000" becomes "45272.73125000".
    number.replace(decimalSeparator, QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // An exponent can overflow, as "1e999" does; infinities and days outside years 1 to 9999 are
    // refused, and `stamp` stays untouched.
    if (!ok || !std::isfinite(value) || value < kFirstDay || value >= kBeyondLastDay)
        return false;
    *stamp = value;
    return true;
}

QString BackupCaption(TDateTime stamp)
{
    return UserDateTimeText(stamp);
}

QList<TNodeData> ListBackupArchives(const QString& folder)
{
    return ListBackupArchives(folder, UserDecimalSeparator());
}

QList<TNodeData> ListBackupArchives(const QString& folder, const QString& userSeparator)
{
    // "." and "," are always tried. The user's separator is added only when it is new, so a user
    // with "," does not try it twice.
    QStringList separators{QStringLiteral("."), QStringLiteral(",")};
    if (!userSeparator.isEmpty() && !separators.contains(userSeparator))
        separators.append(userSeparator);
    QList<TNodeData> nodes;
    const QString path = IncludeBackslash(folder);
    if (path.isEmpty())
        return nodes;
    // Hidden and system entries are included. Dot names and anything that is not a regular file
    // are then dropped in the loop.
    QDirIterator entries(path, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = entries.fileName();
        TDateTime stamp = 0;
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !info.isFile() ||
            std::none_of(separators.cbegin(), separators.cend(), [&](const QString& separator) {
                return ParseBackupArchiveName(name, separator, &stamp);
            }))
            continue;
        TNodeData node;
        node.caption = BackupCaption(stamp);
        node.filename = path + name;
        node.filesize = info.size();
        node.stamp = stamp;
        // The count comes from opening the archive itself; it stays -1 when the archive cannot be
        // read.
        node.itemCount = CountItems(node.filename);
        nodes.append(node);
    }
    return nodes;
}
