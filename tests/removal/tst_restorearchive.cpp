// Restore: the archive list by the name rule, round trips of bytes, modes and times, refused
// item names, damaged archives, the job order with FStop, and archives going to the trash.
#include "FixtureTree.h"
#include "removal/BackupArchive.h"
#include "removal/RestoreArchive.h"

#include <fcntl.h>
#include <QDirIterator>
#include <QLocale>
#include <sys/file.h>
#include <sys/stat.h>
#include <zip.h>

class TestRestoreArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemPathFault_data();
    void itemPathFault();
    void listBackupArchives_data();
    void listBackupArchives();
    void listedRecord();
    void roundTrip_data();
    void roundTrip();
    void refusedItems_data();
    void refusedItems();
    void damagedArchive_data();
    void damagedArchive();
    void unwritableTargetFailsAlone();
    void restoreJob_data();
    void restoreJob();
    void recycleCheckedArchives();

private:
    TFixtureTree fDataHome; // the trash of these tests lives here
};

namespace {

TDateTime DayCount(const QDateTime& time)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(time.date())) +
           time.time().msecsSinceStartOfDay() / 86400000.0;
}

// One backup made by the backup code, at a given time.
QString Backup(const QStringList& files, const QString& folder, TDateTime now)
{
    const std::atomic<bool> canceled{false};
    QString error;
    QString archive;
    if (!BackupCheckedFiles(files, folder, canceled, {}, &error, {[now] { return now; }, "."},
                            &archive))
        qWarning("backup failed: %s", qPrintable(error));
    return archive;
}

// An archive with any item names, as another program could write it.
void WriteZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& items)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(zip);
    for (const auto& [name, content] : items) {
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

// Every file below `root`, hidden ones too, relative to it.
QStringList FilesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QStringList Trashed(const QString& dataHome)
{
    return QDir(dataHome + "/Trash/files").entryList(QDir::Files);
}

} // namespace

void TestRestoreArchive::initTestCase()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(fDataHome.Root()));
}

void TestRestoreArchive::itemPathFault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("absolute") << "/home/u/a.txt" << false;
    QTest::newRow("three dots are a name") << "/home/u/..." << false;
    QTest::newRow("dot file") << "/home/u/.profile" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("relative") << "home/u/a.txt" << true;
    QTest::newRow("relative dot-dot") << "../a.txt" << true;
    QTest::newRow("dot-dot inside") << "/home/u/../../etc/passwd" << true;
    QTest::newRow("dot-dot first") << "/../etc/passwd" << true;
    QTest::newRow("dot-dot last") << "/home/u/.." << true;
    QTest::newRow("dot inside") << "/home/./u/a" << true;
    QTest::newRow("double slash") << "/home//u/a" << true;
    QTest::newRow("root alone") << "/" << true;
}

void TestRestoreArchive::itemPathFault()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QCOMPARE(!ItemPathFault(name).isEmpty(), refused);
}

void TestRestoreArchive::listBackupArchives_data()
{
    QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("name rule")
        << QStringList{"TSC45272.73125000.bak", "TSCnotes.bak",   "tsc45272.1.bak",
                       "TSC45272.1.BAK",        "TSC.bak",        ".TSC45272.5.bak",
                       "TSC45272.5.bak-x1Y2z3", "TSC45272.5.zip", "TSC45273.5.bak/"}
        << "." << QStringList{"TSC45272.73125000.bak"};
    QTest::newRow("comma archive, point user")
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"} << "."
        << QStringList{"TSC45272.5.bak"};
    QTest::newRow("comma archive, comma user")
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"} << ","
        << QStringList{"TSC45272,73125000.bak"};
    QTest::newRow("whole days, exponent") << QStringList{"TSC45272.bak", "TSC4.5272e4.bak"} << "."
                                          << QStringList{"TSC4.5272e4.bak", "TSC45272.bak"};
    QTest::newRow("not numbers or dates")
        << QStringList{"TSC45,272.bak", "TSC1.2.3.bak", "TSC 45272.bak", "TSC99999999.bak"} << "."
        << QStringList{};
}

void TestRestoreArchive::listBackupArchives()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, separator);
    QFETCH(QStringList, listed);
    TFixtureTree tree;
    for (const QString& entry : entries) {
        if (entry.endsWith('/'))
            tree.MakeFolder(entry);
        else
            tree.Write(entry, "not an archive");
    }
    QStringList names;
    for (const TNodeData& node : ListBackupArchives(tree.Root(), separator)) {
        QCOMPARE(QFileInfo(node.filename).path(), tree.Root());
        QCOMPARE(node.filesize, 14);
        QCOMPARE(node.itemCount, -1);
        names.append(QFileInfo(node.filename).fileName());
    }
    names.sort();
    QCOMPARE(names, listed);
}

void TestRestoreArchive::listedRecord()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QDateTime time(QDate(2023, 12, 12), QTime(17, 33));
    const QString archive =
        Backup({tree.Write("a", "1"), tree.Write("b", "22")}, folder, DayCount(time));
    const QList<TNodeData> nodes = ListBackupArchives(folder + '/', ".");
    QCOMPARE(nodes.size(), 1);
    const TNodeData& node = nodes.first();
    QCOMPARE(node.filename, archive);
    QCOMPARE(node.filesize, QFileInfo(archive).size());
    QCOMPARE(node.itemCount, 2);
    QCOMPARE(DateTimeToQDateTime(node.stamp), time);
    QVERIFY2(node.caption.startsWith(QLocale().toString(time.date(), QLocale::ShortFormat)),
             qPrintable(node.caption));
    QVERIFY2(node.caption.contains("33"), qPrintable(node.caption));
}

void TestRestoreArchive::roundTrip_data()
{
    QTest::addColumn<QString>("change"); // what happens to the originals before the restore
    QTest::newRow("source folder gone") << "remove";
    QTest::newRow("changed copies are replaced") << "overwrite";
    QTest::newRow("files still there") << "keep";
}

void TestRestoreArchive::roundTrip()
{
    QFETCH(QString, change);
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    struct TSource
    {
        QString relative;
        int size;
        mode_t mode;
    };
    const QList<TSource> sources{{"data/empty", 0, 0400},
                                 {"data/sub/run.sh", 10, 0755},
                                 {"data/sub/deep/big ö.bin", 300000, 0640}};
    QStringList paths;
    QList<QByteArray> contents;
    for (const TSource& source : sources) {
        contents.append(PatternBytes(source.size, source.size));
        paths.append(tree.Write(source.relative, contents.last()));
        QVERIFY(chmod(QFile::encodeName(paths.last()).constData(), source.mode) == 0);
        SetTimes(paths.last(), 1012345678 + source.size, 981173106 + source.size);
    }
    const QString archive = Backup(paths, folder, 45272.5);
    QVERIFY(!archive.isEmpty());
    if (change == "remove")
        QVERIFY(QDir(tree.Path("data")).removeRecursively());
    for (const QString& path : paths) {
        if (change == "overwrite") {
            QVERIFY(QFile::remove(path)); // some are read-only
            tree.Write(QDir(tree.Root()).relativeFilePath(path), "changed");
            QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
        }
    }

    const std::atomic<bool> stop{false};
    QList<qint64> steps;
    const TExtractResult result = ExtractArchive(archive, stop, [&](qint64 done, qint64 total) {
        QCOMPARE(total, 3);
        steps.append(done);
    });
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, esRestored);
    QCOMPARE(steps, (QList<qint64>{1, 2, 3}));
    QCOMPARE(result.items.size(), 3);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QVERIFY(result.items.at(i).restored);
        QCOMPARE(result.items.at(i).name, paths.at(i));
        // Times first: reading the content moves the access time.
        struct stat info
        {
        };
        QVERIFY(stat(QFile::encodeName(paths.at(i)).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, sources.at(i).mode);
        QCOMPARE(info.st_mtim.tv_sec, 981173106 + sources.at(i).size);
        QCOMPARE(info.st_atim.tv_sec, 1012345678 + sources.at(i).size);
        QCOMPARE(Content(paths.at(i)), contents.at(i));
    }
    // No temporary file stays beside the restored ones.
    QCOMPARE(FilesBelow(tree.Path("data")),
             (QStringList{"empty", "sub/deep/big ö.bin", "sub/run.sh"}));
}

void TestRestoreArchive::refusedItems_data()
{
    QTest::addColumn<QString>("name"); // %1: a folder of the tree
    QTest::newRow("dot-dot segment") << "%1/inner/../escaped";
    QTest::newRow("leading dot-dot") << "/../%1/escaped";
    QTest::newRow("relative dot-dot") << "../escaped";
    QTest::newRow("relative name") << "escaped";
    QTest::newRow("dot segment") << "%1/./escaped";
    QTest::newRow("empty segment") << "%1//escaped";
}

void TestRestoreArchive::refusedItems()
{
    QFETCH(QString, name);
    TFixtureTree tree;
    const QString target = tree.MakeFolder("target");
    const QString cwd = tree.MakeFolder("cwd/inner");
    const QString archive = tree.Path("TSC45272.5.bak");
    const QString badName = QString(name).replace("%1", target);
    WriteZip(archive,
             {{QFile::encodeName(target + "/good"), "good"}, {QFile::encodeName(badName), "evil"}});
    // Relative names would land below the working folder.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(cwd);
    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QDir::setCurrent(oldCwd);

    QCOMPARE(result.status, esFailed);
    QVERIFY2(result.error.contains(badName), qPrintable(result.error));
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(result.items.first().name, badName);
    QVERIFY(!result.items.first().error.isEmpty());
    // Nothing at all was written, not even the good item.
    QCOMPARE(FilesBelow(tree.Root()), QStringList{"TSC45272.5.bak"});
}

void TestRestoreArchive::damagedArchive_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("flipped data byte") << "flip";
}

void TestRestoreArchive::damagedArchive()
{
    QFETCH(QString, damage);
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString path = tree.Write("data/file", PatternBytes(300000, 3));
    const QString archive = Backup({path}, folder, 45272.5);
    tree.Write("data/file", "the copy on the disk");

    QFile file(archive);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (damage == "truncate") {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == "garbage") {
        bytes = PatternBytes(static_cast<int>(bytes.size()), 9);
    } else if (damage == "empty") {
        bytes.clear();
    } else {
        // Inside the first item's data, behind its local header.
        const auto le16 = [&](int at) {
            return static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8);
        };
        const int data = 30 + le16(26) + le16(28);
        bytes[data + 1000] = static_cast<char>(bytes.at(data + 1000) ^ 0x55);
    }
    QVERIFY(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
    file.close();

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.status, esFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(Content(path), QByteArray("the copy on the disk"));
    QCOMPARE(FilesBelow(tree.Path("data")), QStringList{"file"});
}

void TestRestoreArchive::unwritableTargetFailsAlone()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString blocked = tree.Write("data/sub/file", "blocked");
    const QString free = tree.Write("data/free", "free");
    const QString archive = Backup({blocked, free}, folder, 45272.5);
    QVERIFY(QDir(tree.Path("data")).removeRecursively());
    tree.Write("data/sub", "a file where the folder was");

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.status, esFailed);
    QVERIFY2(result.error.contains(blocked), qPrintable(result.error));
    QCOMPARE(result.items.size(), 2);
    QVERIFY(!result.items.at(0).restored);
    QVERIFY(result.items.at(1).restored);
    QCOMPARE(Content(free), QByteArray("free"));
    QCOMPARE(Content(tree.Path("data/sub")), QByteArray("a file where the folder was"));
}

void TestRestoreArchive::restoreJob_data()
{
    QTest::addColumn<int>("stopAfter"); // FStop set after this many archives; -1: never
    QTest::addColumn<bool>("secondDamaged");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("leftInFolder");
    QTest::addColumn<int>("trashed");
    QTest::newRow("both restored, the later wins")
        << -1 << false << false
        << "start:2 extracting:1 extracted:1 extracting:2 extracted:2 recycle:2 finished"
        << QByteArray("second") << 0 << 2;
    // After a stop only restored archives go: the others may hold the only copies.
    QTest::newRow("stopped before the start: none restored, none to the trash")
        << 0 << false << false << "start:2 recycle:0 finished" << QByteArray("<missing>") << 2 << 0;
    QTest::newRow("stopped after the first: only the first to the trash")
        << 1 << false << false << "start:2 extracting:1 extracted:1 recycle:1 finished"
        << QByteArray("first") << 1 << 1;
    QTest::newRow("a failure keeps every archive")
        << -1 << true << false << "start:2 extracting:1 extracted:1 extracting:2 failed:2"
        << QByteArray("first") << 2 << 0;
    QTest::newRow("archives kept on request")
        << -1 << false << true
        << "start:2 extracting:1 extracted:1 extracting:2 extracted:2 recycle:2 finished"
        << QByteArray("second") << 2 << 0;
}

void TestRestoreArchive::restoreJob()
{
    QFETCH(int, stopAfter);
    QFETCH(bool, secondDamaged);
    QFETCH(bool, keep);
    QFETCH(QString, events);
    QFETCH(QByteArray, content);
    QFETCH(int, leftInFolder);
    QFETCH(int, trashed);
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString path = tree.Write("data/file", "first");
    const QStringList archives{Backup({path}, folder, 45272.5)};
    tree.Write("data/file", "second");
    const QStringList both = archives + QStringList{Backup({path}, folder, 45272.6)};
    QVERIFY(QFile::remove(path));
    if (secondDamaged)
        tree.Write("backups/" + QFileInfo(both.at(1)).fileName(), "damaged");

    std::atomic<bool> stop{stopAfter == 0};
    QStringList trace;
    auto number = [&](const QString& archive) {
        return QString::number(both.indexOf(archive) + 1);
    };
    TRestoreEvents handlers;
    handlers.Started = [&](int count) { trace.append("start:" + QString::number(count)); };
    handlers.Extracting = [&](const QString& a) { trace.append("extracting:" + number(a)); };
    handlers.Extracted = [&](const QString& a) {
        trace.append("extracted:" + number(a));
        if (both.indexOf(a) + 1 == stopAfter)
            stop = true;
    };
    handlers.Failed = [&](const QString& a, const TExtractResult&) {
        trace.append("failed:" + number(a));
    };
    handlers.Recycle = [&](const QStringList& list) {
        trace.append("recycle:" + QString::number(list.size()));
        return keep ? QStringList() : RecycleCheckedArchives(list);
    };
    handlers.Finished = [&] { trace.append("finished"); };
    const TRestoreReport report = RestoreCheckedArchives(both, stop, handlers);

    QCOMPARE(trace.join(' '), events);
    QCOMPARE(Content(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), leftInFolder);
    QCOMPARE(Trashed(fDataHome.Root()).size(), trashed);
    QCOMPARE(report.recycled.size(), trashed);
    QCOMPARE(report.status, secondDamaged ? esFailed : stopAfter >= 0 ? esStopped : esRestored);
    if (secondDamaged)
        QCOMPARE(report.failedArchive, both.at(1));
}

void TestRestoreArchive::recycleCheckedArchives()
{
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString normal = tree.Write("TSC45272.1.bak", "1");
    const QString gone = tree.Path("TSC45272.2.bak");
    const QString inUse = tree.Write("TSC45272.3.bak", "3");
    const int fd = open(QFile::encodeName(inUse).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0 && flock(fd, LOCK_EX) == 0);
    const QStringList recycled = RecycleCheckedArchives({normal, gone, inUse});
    close(fd);
    QCOMPARE(recycled, (QStringList{normal, gone}));
    QVERIFY(!QFileInfo::exists(normal));
    QVERIFY(QFileInfo::exists(inUse));
    QCOMPARE(Trashed(fDataHome.Root()), QStringList{"TSC45272.1.bak"});
    const QByteArray info = Content(fDataHome.Path("Trash/info/TSC45272.1.bak.trashinfo"));
    QVERIFY2(info.contains("Path="), info.constData());
    QCOMPARE(Content(fDataHome.Path("Trash/files/TSC45272.1.bak")), QByteArray("1"));
}

QTEST_GUILESS_MAIN(TestRestoreArchive)
#include "tst_restorearchive.moc"
