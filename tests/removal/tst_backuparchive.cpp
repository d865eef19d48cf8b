// Backup archives: the name rule, the items (full paths, mode bits, times), the progress codes,
// and failures and cancels that leave no archive behind.
#include "FixtureTree.h"
#include "removal/BackupArchive.h"
#include "removal/RemovalProgress.h"
#include "search/FileRecordStore.h"

#include <fcntl.h>
#include <QScopeGuard>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <zip.h>

class TestBackupArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void archiveName_data();
    void archiveName();
    void oneFileArchive_data();
    void oneFileArchive();
    void progressAndResult_data();
    void progressAndResult();
    void sameTimeTwiceKeepsBoth();
    void fullDiskLeavesNothing();
    void unreadableFileFailsBeforeWriting();
    void ownerIsKept();
    void killedBackupTemporariesGoAtTheNextBackup_data();
    void killedBackupTemporariesGoAtTheNextBackup();
    void changedOrSwappedFileIsNotArchived();
    void switchedFolderLinkStrandsNothing();
    void temporaryThatStaysIsNamed();
};

namespace {

// Counts days from 1899-12-30 and adds the fraction of the day from milliseconds: 2023-12-12 17:33
// is day 45272 plus 63180000 / 86400000 = 0.73125.
TDateTime DayCount(const QDateTime& time)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(time.date())) +
           time.time().msecsSinceStartOfDay() / 86400000.0;
}

const TDateTime kExampleTime = DayCount(QDateTime(QDate(2023, 12, 12), QTime(17, 33)));

// A clock fixed at now and "." as separator, so every name in these tests is known in advance.
TBackupNaming FixedNaming(TDateTime now = kExampleTime)
{
    return {[now] { return now; }, "."};
}

struct TItem
{
    QString name;
    QByteArray content;
    // Mode bits from the upper 16 bits of the external attributes, or 0 when the entry was not
    // made on Unix.
    quint32 unixMode = 0;
    // The entry time as libzip reports it, in seconds.
    qint64 dosTime = 0;
    QByteArray localTimes;   // the "UT" extra field of the local header
    QByteArray centralTimes; // and of the central directory
};

// Returns an empty list when the archive cannot be opened; zip_discard closes it without writing
// anything back.
QList<TItem> ReadArchive(const QString& path)
{
    QList<TItem> items;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return items;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(zip, index, 0, &stat);
        TItem item;
        item.name = QString::fromUtf8(stat.name);
        item.dosTime = stat.mtime;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, index, 0, &system, &attributes);
        item.unixMode = system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
        for (auto [where, target] : {std::pair{ZIP_FL_LOCAL, &item.localTimes},
                                     std::pair{ZIP_FL_CENTRAL, &item.centralTimes}}) {
            zip_uint16_t length = 0;
            // 0x5455 is the id of the UT field; an entry without it leaves the bytes empty.
            const zip_uint8_t* field =
                zip_file_extra_field_get_by_id(zip, index, 0x5455, 0, &length, where);
            if (field)
                *target = QByteArray(reinterpret_cast<const char*>(field), length);
        }
        zip_file_t* file = zip_fopen_index(zip, index, 0);
        char buffer[65536];
        // Reads 64 KiB at a time until zip_fread gives 0 or an error; an entry that cannot be
        // opened keeps empty content.
        for (zip_int64_t got; file && (got = zip_fread(file, buffer, sizeof buffer)) > 0;)
            item.content.append(buffer, static_cast<qsizetype>(got));
        if (file)
            zip_fclose(file);
        items.append(item);
    }
    zip_discard(zip);
    return items;
}

// The low 32 bits, least significant byte first: 0x01020304 gives 04 03 02 01.
QByteArray Le32(qint64 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

// Every entry, hidden ones too: a failed backup must not leave a temporary file.
QStringList Entries(const QString& folder)
{
    // Hidden and System are included so a dot-named temporary also shows up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

void TestBackupArchive::archiveName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("name");
    const QDate day(2023, 12, 12);
    // The day count, the separator, then eight digits of the day fraction: 17:33 is 45272.73125,
    // written TSC45272.73125000.bak.
    QTest::newRow("example") << QDateTime(day, QTime(17, 33)) << "."
                             << "TSC45272.73125000.bak";
    QTest::newRow("comma") << QDateTime(day, QTime(17, 33)) << ","
                           << "TSC45272,73125000.bak";
    // One millisecond adds 1 / 86400000, about 0.0000000116, which moves the eighth digit by one.
    QTest::newRow("one millisecond later") << QDateTime(day, QTime(17, 33, 0, 1)) << "."
                                           << "TSC45272.73125001.bak";
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0)) << "."
                              << "TSC45272.00000000.bak";
    // 86399999 / 86400000 is 0.9999999884, shown as 99999999 with the day part unchanged.
    QTest::newRow("last millisecond") << QDateTime(day, QTime(23, 59, 59, 999)) << "."
                                      << "TSC45272.99999999.bak";
    // The epoch day itself is 0, with no padding in the day part.
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "."
                              << "TSC0.00000000.bak";
}

void TestBackupArchive::archiveName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, separator);
    QFETCH(QString, name);
    QCOMPARE(BackupArchiveName(DayCount(time), separator), name);
}

void TestBackupArchive::oneFileArchive_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mode");
    QTest::newRow("small, rw-r-----") << "a.txt" << 10 << 0640;
    QTest::newRow("deep, executable") << "deep/sub/b.bin" << 300000 << 0755;
    QTest::newRow("empty, read-only") << "empty" << 0 << 0400;
    QTest::newRow("UTF-8 name with spaces") << "Ordner/spaced näme ☃.txt" << 100 << 0600;
}

void TestBackupArchive::oneFileArchive()
{
    QFETCH(QString, relative);
    QFETCH(int, size);
    QFETCH(int, mode);
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QByteArray content = PatternBytes(size, size);
    const QString path = tree.Write(relative, content);
    // chmod after writing sets the exact mode, whatever the umask gave the file.
    QVERIFY(chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
    const qint64 modified = 981173106; // 2001-02-03 04:05:06 UTC
    const qint64 accessed = 1012345678;
    // Known access and modification times, checked in the DOS time and both UT fields below.
    SetTimes(path, accessed, modified);

    const std::atomic<bool> canceled{false};
    QString error;
    QString archive;
    // {} is an empty progress callback; canceled is never set, so the backup runs to the end.
    QVERIFY(BackupCheckedFiles({path}, folder, canceled, {}, &error, FixedNaming(), &archive));
    QCOMPARE(error, QString());
    QCOMPARE(archive, folder + "/TSC45272.73125000.bak");
    // The folder holds only the finished archive, with no temporary beside it.
    QCOMPARE(Entries(folder), QStringList{"TSC45272.73125000.bak"});

    const QList<TItem> items = ReadArchive(archive);
    QCOMPARE(items.size(), 1);
    const TItem& item = items.first();
    // The item is named by the full absolute path, not by a path relative to the tree.
    QCOMPARE(item.name, path);
    QVERIFY(item.name.startsWith('/'));
    QCOMPARE(item.content, content);
    // The file type bits are stored along with the permissions.
    QCOMPARE(item.unixMode, static_cast<quint32>(S_IFREG | mode));
    QVERIFY(qAbs(item.dosTime - modified) <= 2); // DOS times step by two seconds
    // Flag byte 7 sets the modification, access and creation time bits; the central copy carries
    // only the modification time, 5 bytes in all.
    QCOMPARE(item.centralTimes, QByteArray(1, '\7') + Le32(modified));
    QCOMPARE(item.localTimes.left(9), QByteArray(1, '\7') + Le32(modified) + Le32(accessed));
    // 13 bytes are the flag and three 4-byte times; the last four are not compared.
    QCOMPARE(item.localTimes.size(), 13);
}

void TestBackupArchive::progressAndResult_data()
{
    QTest::addColumn<QStringList>("files"); // "-" marks a file that is not there
    QTest::addColumn<QString>("folder");    // relative to the tree; "" for none
    QTest::addColumn<int>("cancelAt");      // the file after whose code 12 Cancel comes
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("items"); // -1: no archive
    QTest::addColumn<QString>("error");

    const QStringList three{"a", "b", "c"};
    // Codes as the rows show them: 11 first with the file count plus two, 12 per file with its
    // index, 14 with 0 on a failure, and 13 last with the file count.
    QTest::newRow("three files") << three << "backups" << -1 << "11:5 12:0 12:1 12:2 13:3" << true
                                 << 3 << "";
    // A vanished file still gets its code 12 but no item, so 2 items for 3 files.
    QTest::newRow("a vanished file is left out") << QStringList{"a", "-b", "c"} << "backups" << -1
                                                 << "11:5 12:0 12:1 12:2 13:3" << true << 2 << "";
    // With every file gone the call still succeeds, but writes no archive and returns an empty
    // path.
    QTest::newRow("no file left: no archive")
        << QStringList{"-a"} << "backups" << -1 << "11:3 12:0 13:1" << true << -1 << "";
    // cancelAt 0 sets canceled during the first code 12, so no further file is reported and no
    // archive is kept.
    QTest::newRow("cancel after the first file")
        << three << "backups" << 0 << "11:5 12:0 13:3" << false << -1 << "";
    // Cancel after the last file still leaves no archive and returns false.
    QTest::newRow("cancel after the last file")
        << three << "backups" << 2 << "11:5 12:0 12:1 12:2 13:3" << false << -1 << "";
    // A missing folder fails with code 14 before any file is reported.
    QTest::newRow("missing backup folder")
        << three << "gone" << -1 << "11:5 14:0 13:3" << false << -1 << "does not exist";
    // "a" is a file, so nothing can exist below it.
    QTest::newRow("backup folder below a file")
        << three << "a/backups" << -1 << "11:5 14:0 13:3" << false << -1 << "does not exist";
    QTest::newRow("no backup folder set")
        << three << "" << -1 << "11:5 14:0 13:3" << false << -1 << "No backup folder";
}

void TestBackupArchive::progressAndResult()
{
    QFETCH(QStringList, files);
    QFETCH(QString, folder);
    QFETCH(int, cancelAt);
    QFETCH(QString, codes);
    QFETCH(bool, result);
    QFETCH(int, items);
    QFETCH(QString, error);
    TFixtureTree tree;
    tree.MakeFolder("backups");
    QStringList paths;
    for (const QString& file : files) {
        // A "-" prefix names a path in the tree that is never written.
        if (file.startsWith('-'))
            paths.append(tree.Path(file.mid(1)));
        else
            paths.append(tree.Write(file, PatternBytes(5000, static_cast<int>(paths.size()))));
    }
    const QString backupFolder = folder.isEmpty() ? QString() : tree.Path(folder);

    std::atomic<bool> canceled{false};
    QStringList calls;
    auto progress = [&](int code, qint64 value) {
        calls.append(QStringLiteral("%1:%2").arg(code).arg(value));
        // cancelAt -1 never matches an index, so those rows run uncanceled.
        if (code == 12 && value == cancelAt)
            canceled = true;
    };
    QString backerrmsg;
    QString archive;
    QCOMPARE(BackupCheckedFiles(paths, backupFolder, canceled, progress, &backerrmsg, FixedNaming(),
                                &archive),
             result);
    QCOMPARE(calls.join(' '), codes);
    // An empty expected error means none may be reported; otherwise the message must contain the
    // given part.
    QVERIFY2(error.isEmpty() ? backerrmsg.isEmpty() : backerrmsg.contains(error),
             qPrintable(backerrmsg));
    // Whatever the outcome, the backups folder holds the finished archive or nothing, never a
    // temporary.
    QCOMPARE(Entries(tree.Path("backups")),
             items < 0 ? QStringList() : QStringList{"TSC45272.73125000.bak"});
    QCOMPARE(archive.isEmpty(), items < 0);
    if (items >= 0)
        QCOMPARE(ReadArchive(archive).size(), items);
    // Failing on a missing folder does not create it.
    QVERIFY(!QFileInfo::exists(tree.Path("gone")));
}

void TestBackupArchive::sameTimeTwiceKeepsBoth()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString first = tree.Write("first", "one");
    const QString second = tree.Write("second", "two");
    const std::atomic<bool> canceled{false};
    QString error;
    QVERIFY(BackupCheckedFiles({first}, folder, canceled, {}, &error, FixedNaming()));
    // Both calls read the same fixed clock; the second archive is named one step on, .73125001, so
    // the first is kept.
    QVERIFY(BackupCheckedFiles({second}, folder, canceled, {}, &error, FixedNaming()));
    QCOMPARE(Entries(folder), (QStringList{"TSC45272.73125000.bak", "TSC45272.73125001.bak"}));
    QCOMPARE(ReadArchive(folder + "/TSC45272.73125000.bak").first().name, first);
    QCOMPARE(ReadArchive(folder + "/TSC45272.73125001.bak").first().name, second);
}

void TestBackupArchive::fullDiskLeavesNothing()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("small");
    const QByteArray native = QFile::encodeName(folder);
    // Mounting needs privilege, so without it the test is skipped; the 64 KiB file system is far
    // smaller than the 1 MiB file.
    if (mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("a small file system cannot be mounted here");
    // MNT_DETACH unmounts at scope exit even if a check has failed and a file is still open.
    const auto unmount = qScopeGuard([&] { umount2(native.constData(), MNT_DETACH); });
    // Patterned bytes do not compress, so the archive cannot fit.
    const QString big = tree.Write("big", PatternBytes(1 << 20, 7));
    const std::atomic<bool> canceled{false};
    QStringList calls;
    auto progress = [&](int code, qint64 value) {
        calls.append(QStringLiteral("%1:%2").arg(code).arg(value));
    };
    QString error;
    QVERIFY(!BackupCheckedFiles({big}, folder, canceled, progress, &error, FixedNaming()));
    // One file: 11:3, its code 12, then 14:0 for the write failure, and 13:1 last.
    QCOMPARE(calls.join(' '), "11:3 12:0 14:0 13:1");
    // The error carries the system's text for a full device.
    QVERIFY2(error.contains("No space left on device"), qPrintable(error));
    QCOMPARE(Entries(folder), QStringList());
}

void TestBackupArchive::unreadableFileFailsBeforeWriting()
{
    if (geteuid() == 0)
        QSKIP("root reads every file");
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString locked = tree.Write("locked", "secret");
    // Mode 0 leaves the file unreadable to its non-root owner.
    QVERIFY(chmod(QFile::encodeName(locked).constData(), 0) == 0);
    const std::atomic<bool> canceled{false};
    QString error;
    QVERIFY(!BackupCheckedFiles({locked}, folder, canceled, {}, &error, FixedNaming()));
    // The error names the file, and the folder stays empty.
    QVERIFY2(error.contains(locked), qPrintable(error));
    QCOMPARE(Entries(folder), QStringList());
}

void TestBackupArchive::ownerIsKept()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString file = tree.Write("owned", "content");
    uid_t uid = getuid();
    gid_t gid = getgid();
    // Only root may give the file other ids; anyone else checks their own.
    if (geteuid() == 0) {
        uid = 1234;
        gid = 5678;
        QCOMPARE(chown(QFile::encodeName(file).constData(), uid, gid), 0);
    }
    const std::atomic<bool> canceled{false};
    QString error;
    QString archive;
    QVERIFY(BackupCheckedFiles({file}, folder, canceled, {}, &error, FixedNaming(), &archive));
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    QVERIFY(zip);
    // The Unix owner field 0x7875: version 1, then a 4-byte uid and a 4-byte gid, each after its
    // size byte.
    const QByteArray expected = "\x01\x04" + Le32(uid) + "\x04" + Le32(gid);
    for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
        zip_uint16_t length = 0;
        const zip_uint8_t* field =
            zip_file_extra_field_get_by_id(zip, 0, 0x7875, 0, &length, where);
        QVERIFY(field);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(field), length), expected);
    }
    zip_discard(zip);
}

void TestBackupArchive::killedBackupTemporariesGoAtTheNextBackup_data()
{
    QTest::addColumn<bool>("otherBackupWriting");
    QTest::newRow("left by a killed backup") << false;
    QTest::newRow("another backup is writing") << true;
}

void TestBackupArchive::killedBackupTemporariesGoAtTheNextBackup()
{
    QFETCH(bool, otherBackupWriting);
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    // Ours, and the one libzip writes beside it while closing.
    const QStringList temporaries{".TSC45000.50000000.bak-AbC123",
                                  ".TSC45000.50000000.bak-AbC123.x1Y2z3"};
    for (const QString& name : temporaries)
        tree.Write("backups/" + name, "half an archive");
    // .TSCnotes does not have the temporaries' form and stays in every row.
    tree.Write("backups/.TSCnotes", "not ours");
    // With a shared flock held on the folder, the backup leaves the temporaries in place; without
    // it they are removed.
    const int other = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (otherBackupWriting)
        QCOMPARE(::flock(other, LOCK_SH), 0);
    const std::atomic<bool> canceled{false};
    QString error;
    QVERIFY(
        BackupCheckedFiles({tree.Write("file", "x")}, folder, canceled, {}, &error, FixedNaming()));
    ::close(other);
    QStringList expected{".TSCnotes", "TSC45272.73125000.bak"};
    if (otherBackupWriting)
        expected += temporaries;
    // Sorted to match the order of the listing.
    expected.sort();
    QCOMPARE(Entries(folder), expected);
}

void TestBackupArchive::changedOrSwappedFileIsNotArchived()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    TFileRecordStore store;
    // Records are taken before any change, so they describe the files as first written.
    const PDuplicateFile kept = store.NewFileFromPath(tree.Write("files/kept", "1234"));
    const PDuplicateFile changed = store.NewFileFromPath(tree.Write("files/changed", "1234"));
    const PDuplicateFile swapped = store.NewFileFromPath(tree.Write("swap/file", "1234"));
    // Same size, other bytes: the record no longer matches.
    tree.Write("files/changed", "5678");
    tree.Write("elsewhere/file", "secret");
    // The folder holding swap/file is moved away and a link to elsewhere takes its name, so the
    // recorded path now leads to another file.
    QVERIFY(QDir().rename(tree.Path("swap"), tree.Path("swap.old")));
    tree.SymLink("elsewhere", "swap");
    const std::atomic<bool> canceled{false};
    QString error;
    QString archive;
    TArchivedFiles archived;
    // The call succeeds although two of the three files are left out.
    QVERIFY(BackupScannedFiles({kept, changed, swapped}, folder, canceled, {}, &error,
                               FixedNaming(), &archive, &archived));
    // Only the file that still matches its record is reported as archived.
    QCOMPARE(archived, TArchivedFiles{kept});
    const QList<TItem> items = ReadArchive(archive);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().content, QByteArray("1234"));
}

// The backup folder reached through a link that is switched while the archive is written: the
// archive is finished in the folder the backup started in, and named where it really is.
void TestBackupArchive::switchedFolderLinkStrandsNothing()
{
    TFixtureTree tree;
    const QString first = tree.MakeFolder("first");
    const QString second = tree.MakeFolder("second");
    // backups is a link to first when the backup starts.
    tree.SymLink("first", "backups");
    const QString file = tree.Write("file", "content");
    const std::atomic<bool> canceled{false};
    auto progress = [&](int code, qint64) {
        // On the per-file code, while the archive is being written, the link is switched to
        // second.
        if (code == rpBackupFile) {
            QVERIFY(QFile::remove(tree.Path("backups")));
            tree.SymLink("second", "backups");
        }
    };
    QString error;
    QString archive;
    QVERIFY2(BackupCheckedFiles({file}, tree.Path("backups"), canceled, progress, &error,
                                FixedNaming(), &archive),
             qPrintable(error));
    QCOMPARE(Entries(first), QStringList{"TSC45272.73125000.bak"});
    QCOMPARE(Entries(second), QStringList());
    // The reported path names first, where the archive really is, not the link.
    QCOMPARE(archive, first + "/TSC45272.73125000.bak");
    QCOMPARE(ReadArchive(archive).first().content, QByteArray("content"));
}

// Something the backup cannot remove in its temporary file's place: the failure names it.
void TestBackupArchive::temporaryThatStaysIsNamed()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString file = tree.Write("file", "content");
    const std::atomic<bool> canceled{false};
    QString temporary;
    auto progress = [&](int code, qint64) {
        // Acts only on the per-file code, while the temporary file exists.
        if (code != rpBackupFile)
            return;
        const QStringList entries = Entries(folder);
        // The only entry at this point is the temporary file.
        QCOMPARE(entries.size(), 1);
        temporary = folder + '/' + entries.first();
        QVERIFY(QFile::remove(temporary));
        // Writing inside creates a folder with content at the temporary's name.
        tree.Write("backups/" + entries.first() + "/inside", "x");
    };
    QString error;
    QVERIFY(!BackupCheckedFiles({file}, folder, canceled, progress, &error, FixedNaming()));
    QVERIFY2(error.contains("could not be removed") && error.contains(temporary),
             qPrintable(error));
    // The folder put in its place is all that remains.
    QCOMPARE(Entries(folder), QStringList{QFileInfo(temporary).fileName()});
}

QTEST_GUILESS_MAIN(TestBackupArchive)
#include "tst_backuparchive.moc"
