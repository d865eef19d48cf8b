/*
 * Helpers for backup tests. Backup runs the removal's BackupCheckedFiles with a fixed clock and
 * returns the archive path. WriteZip builds an arbitrary zip with libzip, and Content reads a file
 * back for comparison.
 */
#include "BackupFixture.h"

#include "removal/BackupArchive.h"

#include <atomic>
#include <QFile>
#include <QtTest>
#include <zip.h>

QString Backup(const QStringList& files, const QString& folder, TDateTime now)
{
    const std::atomic<bool> canceled{false};
    QString error;
    QString archive;
    // The clock lambda returns `now` on every call, so archive stamps are reproducible. A failure
    // is logged with its error text rather than failing the test here.
    if (!BackupCheckedFiles(files, folder, canceled, {}, &error, {[now] { return now; }, QStringLiteral(".")},
                            &archive))
        qWarning("backup failed: %s", qPrintable(error));
    return archive;
}

void WriteZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& items)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(zip);
    for (const auto& [name, content] : items) {
        // The last argument 0 tells libzip not to free the buffer; `content` stays alive in
        // `items` until zip_close reads it.
        zip_source_t* source = zip_source_buffer(zip, content.constData(),
                                                 static_cast<zip_uint64_t>(content.size()), 0);
        QVERIFY(zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW) >= 0);
    }
    QVERIFY(zip_close(zip) == 0);
}

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
