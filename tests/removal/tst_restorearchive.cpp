// Restore: the archive list by the name rule, round trips of bytes, modes, times and owners,
// refused item names, damaged archives, links on an item's path, files in an item's place,
// paths beyond PATH_MAX, the job order with FStop, and archives going to the trash.
#include "BackupFixture.h"
#include "FixtureTree.h"
#include "removal/BackupArchive.h"
#include "removal/RestoreArchive.h"

#include <dirent.h>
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
    void linkOnItemPath_data();
    void linkOnItemPath();
    void fileInItemPlace_data();
    void fileInItemPlace();
    void pathBeyondPathMax_data();
    void pathBeyondPathMax();
    void ownerAndMode_data();
    void ownerAndMode();
    void ownerAndModeRoundTrip();
    void restoreJob_data();
    void restoreJob();
    void stopBetweenFilesKeepsTheArchive();
    void recycleCheckedArchives();

private:
    TFixtureTree fDataHome; // the trash of these tests lives here
};

namespace {

// The day count from the fixed base date in the code plus the part of the day: listedRecord's
// 17:33 adds 63180000 / 86400000 = 0.73125, giving 45272.73125, the number in a name like
// "TSC45272.73125000.bak".
TDateTime DayCount(const QDateTime& time)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(time.date())) +
           time.time().msecsSinceStartOfDay() / 86400000.0;
}

// One item with Unix mode bits and, when `owner` is not empty, that owner field in both headers.
void WriteOwnedItem(const QString& path, const QByteArray& name, const QByteArray& content,
                    mode_t mode, const QByteArray& owner)
{
    int code = 0;
    // ZIP_TRUNCATE starts a new archive even where one exists at the path.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(zip);
    // A freep of 0 keeps libzip from freeing the buffer, and content lives until zip_close writes
    // it.
    zip_source_t* source =
        zip_source_buffer(zip, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    // ZIP_FL_ENC_RAW stores the name bytes as given.
    const zip_int64_t index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW);
    QVERIFY(index >= 0);
    const auto item = static_cast<zip_uint64_t>(index);
    // With ZIP_OPSYS_UNIX the upper 16 bits of the external attributes hold st_mode; S_IFREG marks
    // a regular file and mode brings the permission and set-id bits, as in 06755.
    QVERIFY(zip_file_set_external_attributes(zip, item, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFREG | mode) << 16) == 0);
    const auto* bytes = reinterpret_cast<const zip_uint8_t*>(owner.constData());
    const auto size = static_cast<zip_uint16_t>(owner.size());
    // The same field goes into the local and the central header, so a reader of either finds it.
    if (!owner.isEmpty()) {
        for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL})
            QVERIFY(zip_file_extra_field_set(zip, item, kUnixOwnerId, ZIP_EXTRA_FIELD_NEW, bytes,
                                             size, where) == 0);
    }
    // Nothing reaches the disk before zip_close.
    QVERIFY(zip_close(zip) == 0);
}

// The owner field: a version byte, then each id with its size in bytes, little-endian.
QByteArray OwnerField(int version, int idSize, quint64 uid, quint64 gid)
{
    QByteArray field(1, static_cast<char>(version));
    // OwnerField(1, 2, 1234, 567) gives 01 02 D2 04 02 37 02: the version, size 2 with 1234 as D2
    // 04, then size 2 with 567 as 37 02.
    for (const quint64 id : {uid, gid}) {
        field.append(static_cast<char>(idSize));
        for (int i = 0; i < idSize; ++i)
            field.append(static_cast<char>((id >> (8 * i)) & 0xFF));
    }
    return field;
}

bool ArchiveHasOwnerField(const QString& archive)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    // An archive that cannot be opened counts as having no field.
    if (!zip)
        return false;
    zip_uint16_t length = 0;
    // Only the first item's central header is searched; zip_discard closes without writing.
    const bool found =
        zip_file_extra_field_get_by_id(zip, 0, kUnixOwnerId, 0, &length, ZIP_FL_CENTRAL) != nullptr;
    zip_discard(zip);
    return found;
}

// Removes `name` of the open folder and all below it by descriptor; paths beyond PATH_MAX
// defeat QDir.
void RemoveTreeAt(int folderFd, const char* name)
{
    // O_NOFOLLOW with O_DIRECTORY fails on files and on symbolic links, which are then removed by
    // name with unlinkat and never followed.
    const int fd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlinkat(folderFd, name, 0);
        return;
    }
    DIR* dir = fdopendir(fd);
    // Names are gathered before any removal, so readdir does not walk a folder that changes under
    // it.
    QList<QByteArray> entries;
    while (const dirent* entry = readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            entries.append(entry->d_name);
    }
    // Each level is opened relative to its parent's descriptor, so no name passed to the kernel is
    // longer than one component.
    for (const QByteArray& entry : entries)
        RemoveTreeAt(dirfd(dir), entry.constData());
    // closedir also closes fd; the folder is removed once it is empty.
    closedir(dir);
    unlinkat(folderFd, name, AT_REMOVEDIR);
}

// The content of a file reached by descriptor, component by component.
QByteArray ContentAt(const QByteArray& path)
{
    // The path must be absolute: the walk starts at "/", mid(1) drops the leading slash, and
    // "/a/b/file" gives a, b and file, the last opened for reading.
    int folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = path.mid(1).split('/');
    for (qsizetype i = 0; i + 1 < parts.size() && folder >= 0; ++i) {
        // O_PATH opens a folder only to walk on; each descriptor is closed once the next is open,
        // and a failed step ends the loop with folder below zero.
        const int next = openat(folder, parts.at(i).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    if (folder < 0)
        return "<missing>";
    const int fd = openat(folder, parts.last().constData(), O_RDONLY | O_CLOEXEC);
    close(folder);
    if (fd < 0)
        return "<missing>";
    QFile file;
    QByteArray content = "<unreadable>";
    // AutoCloseHandle hands fd to the QFile, which closes it.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        content = file.readAll();
    return content;
}

// Points the trash somewhere it cannot be made, for as long as it lives.
class TBrokenTrash
{
public:
    // Saves the old value and sets the given data home; the destructor puts the saved value back,
    // and copying is deleted so that happens once.
    explicit TBrokenTrash(const QString& dataHome) : fSaved(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    }
    ~TBrokenTrash() { qputenv("XDG_DATA_HOME", fSaved); }
    TBrokenTrash(const TBrokenTrash&) = delete;
    TBrokenTrash& operator=(const TBrokenTrash&) = delete;

private:
    QByteArray fSaved;
};

// Every file below `root`, hidden ones too, relative to it.
QStringList FilesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System make dot files, pipes and dangling links show up, and without
    // FollowSymlinks a link to a folder is not entered.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // Sorted, so comparisons do not depend on directory order.
    files.sort();
    return files;
}

QStringList Trashed(const QString& dataHome)
{
    // Only names, of what lies in the trash's files folder under the given data home.
    return QDir(dataHome + "/Trash/files").entryList(QDir::Files);
}

} // namespace

void TestRestoreArchive::initTestCase()
{
    // The trash sits at $XDG_DATA_HOME/Trash, so every trash move of these tests lands under
    // fDataHome.
    qputenv("XDG_DATA_HOME", QFile::encodeName(fDataHome.Root()));
}

void TestRestoreArchive::itemPathFault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("absolute") << "/home/u/a.txt" << false;
    QTest::newRow("three dots are a name") << "/home/u/..." << false;
    QTest::newRow("dot file") << "/home/u/.profile" << false;
    // Accepted names are absolute with no empty, "." or ".." segment; "..." is an ordinary name,
    // and "/" alone has no name at all.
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
    // ItemPathFault returns an empty reason for an accepted name.
    QCOMPARE(!ItemPathFault(name).isEmpty(), refused);
}

void TestRestoreArchive::listBackupArchives_data()
{
    QTest::addColumn<QStringList>("entries"); // a trailing "/" makes a folder
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("listed");
    // "TSC" and ".bak" must match in case, the name may not start with a dot or go on after
    // ".bak", the part between must be a number, and folders are not listed, so only the first
    // entry stays.
    QTest::newRow("name rule")
        << QStringList{"TSC45272.73125000.bak", "TSCnotes.bak",   "tsc45272.1.bak",
                       "TSC45272.1.BAK",        "TSC.bak",        ".TSC45272.5.bak",
                       "TSC45272.5.bak-x1Y2z3", "TSC45272.5.zip", "TSC45273.5.bak/"}
        << "." << QStringList{"TSC45272.73125000.bak"};
    // An archive keeps the separator of the locale it was written under.
    QTest::newRow("comma archive, point user")
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"} << "."
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"};
    QTest::newRow("point archive, comma user")
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"} << ","
        << QStringList{"TSC45272,73125000.bak", "TSC45272.5.bak"};
    // Under a comma user "," parses, and the case rule still holds for both spellings.
    QTest::newRow("name rule, comma user")
        << QStringList{"TSC45272,1.bak", "tsc45272,1.bak", "TSC45272,1.BAK",
                       "TSCnotes.bak",   "tsc45272.1.bak", "TSC45272.1.BAK"}
        << "," << QStringList{"TSC45272,1.bak"};
    // The user's own separator, here U+066B, is accepted beside "." and ",".
    QTest::newRow("the user's own separator")
        << QStringList{"TSC45272\u066B5.bak", "TSC45272.5.bak"} << "\u066B"
        << QStringList{"TSC45272.5.bak", "TSC45272\u066B5.bak"};
    // Under a "." user U+066B is no separator, so the name is not listed.
    QTest::newRow("another locale's own separator")
        << QStringList{"TSC45272\u066B5.bak"} << "." << QStringList{};
    // An exponent is read as a number: 4.5272e4 is 45272, the same count as the whole-day name.
    QTest::newRow("whole days, exponent") << QStringList{"TSC45272.bak", "TSC4.5272e4.bak"} << "."
                                          << QStringList{"TSC4.5272e4.bak", "TSC45272.bak"};
    // Grouping marks, two separators and a space are refused, and so is 99999999, a number too
    // large to be a date.
    QTest::newRow("not numbers or dates")
        << QStringList{"TSC45,272.5.bak", "TSC45.272,5.bak", "TSC1.2.3.bak",     "TSC1,2,3.bak",
                       "TSC 45272.bak",   "TSC99999999.bak", "TSC99999999,5.bak"}
        << "." << QStringList{};
}

void TestRestoreArchive::listBackupArchives()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, separator);
    QFETCH(QStringList, listed);
    TFixtureTree tree;
    // A trailing "/" makes a folder, which must not be listed.
    for (const QString& entry : entries) {
        if (entry.endsWith('/'))
            tree.MakeFolder(entry);
        else
            tree.Write(entry, "not an archive");
    }
    QStringList names;
    for (const TNodeData& node : ListBackupArchives(tree.Root(), separator)) {
        // Names come back as full paths in the scanned folder, which listBackupArchives gives
        // without a trailing slash and listedRecord with one.
        QCOMPARE(QFileInfo(node.filename).path(), tree.Root());
        // 14 is the size of "not an archive"; these files report an itemCount of -1, unlike the 2
        // of the real archive in listedRecord.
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
    // The stamp converts back to the exact time, minutes included.
    QCOMPARE(DateTimeToQDateTime(node.stamp), time);
    // The caption starts with the current locale's short date and holds the minutes.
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
    // An empty file, a small one and one of 300000 bytes; 0400 makes one read-only, and the last
    // name has a space and a non-ASCII letter.
    const QList<TSource> sources{{"data/empty", 0, 0400},
                                 {"data/sub/run.sh", 10, 0755},
                                 {"data/sub/deep/big ö.bin", 300000, 0640}};
    QStringList paths;
    QList<QByteArray> contents;
    for (const TSource& source : sources) {
        // PatternBytes seeded with the size gives each file other bytes.
        contents.append(PatternBytes(source.size, source.size));
        paths.append(tree.Write(source.relative, contents.last()));
        QVERIFY(chmod(QFile::encodeName(paths.last()).constData(), source.mode) == 0);
        // Each file gets its own access and modification times, offset by its size, so a mix-up
        // between files shows.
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
            // 0666 on every changed copy, so the checked mode can only be one the restore set.
            QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
        }
    }

    // Never set, so the whole archive is restored.
    const std::atomic<bool> stop{false};
    QList<qint64> steps;
    // The callback runs with a total of 3; a failing QCOMPARE in it returns from the lambda only,
    // and the steps check below still catches a wrong count.
    const TExtractResult result = ExtractArchive(archive, stop, [&](qint64 done, qint64 total) {
        QCOMPARE(total, 3);
        steps.append(done);
    });
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, esRestored);
    // One step after each item.
    QCOMPARE(steps, (QList<qint64>{1, 2, 3}));
    QCOMPARE(result.items.size(), 3);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QVERIFY(result.items.at(i).restored);
        // Items come in archive order, the order the paths were backed up in.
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
    // The absolute target folder fills %1, so "%1//escaped" names a path inside the tree with an
    // empty segment.
    const QString badName = QString(name).replace("%1", target);
    // The good item comes first, so keeping it off the disk shows the refusal happens before
    // anything is written.
    WriteZip(archive,
             {{QFile::encodeName(target + "/good"), "good"}, {QFile::encodeName(badName), "evil"}});
    // Relative names would land below the working folder.
    const QString oldCwd = QDir::currentPath();
    // The working folder is cwd/inner, so "../escaped" would reach cwd, still inside the tree
    // where FilesBelow looks.
    QDir::setCurrent(cwd);
    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    // Set back before any check, since a failing QCOMPARE returns at once.
    QDir::setCurrent(oldCwd);

    QCOMPARE(result.status, esFailed);
    QVERIFY2(result.error.contains(badName), qPrintable(result.error));
    // Only the refused item is listed, with an error of its own.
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
    // The disk copy changes after the backup, so any write by the damaged restore would show.
    tree.Write("data/file", "the copy on the disk");

    QFile file(archive);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (damage == "truncate") {
        // Cutting the second half also cuts the central directory at the end of the archive.
        bytes.truncate(bytes.size() / 2);
    } else if (damage == "garbage") {
        // The same length filled with another pattern.
        bytes = PatternBytes(static_cast<int>(bytes.size()), 9);
    } else if (damage == "empty") {
        bytes.clear();
    } else {
        // Inside the first item's data, behind its local header.
        const auto le16 = [&](int at) {
            return static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8);
        };
        // A local header is 30 bytes, with the name length at offset 26 and the extra field length
        // at 28, both little-endian, and the item's data follows; a 20-byte name and no extra
        // field put data at 50 and the flip at 1050.
        const int data = 30 + le16(26) + le16(28);
        // XOR 0x55 changes that byte whatever it was, while the headers stay readable.
        bytes[data + 1000] = static_cast<char>(bytes.at(data + 1000) ^ 0x55);
    }
    // resize(0) and seek(0) rewrite the file from the start at its new length, shorter for the
    // truncated and empty kinds.
    QVERIFY(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
    file.close();

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.status, esFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(Content(path), QByteArray("the copy on the disk"));
    // No temporary file stays beside the kept disk copy.
    QCOMPARE(FilesBelow(tree.Path("data")), QStringList{"file"});
}

void TestRestoreArchive::unwritableTargetFailsAlone()
{
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString blocked = tree.Write("data/sub/file", "blocked");
    const QString free = tree.Write("data/free", "free");
    const QString archive = Backup({blocked, free}, folder, 45272.5);
    // A file now stands where the folder data/sub was, so data/sub/file cannot be made while
    // data/free can.
    QVERIFY(QDir(tree.Path("data")).removeRecursively());
    tree.Write("data/sub", "a file where the folder was");

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.status, esFailed);
    QVERIFY2(result.error.contains(blocked), qPrintable(result.error));
    QCOMPARE(result.items.size(), 2);
    // Items in backup order: the blocked one fails, the free one is restored anyway.
    QVERIFY(!result.items.at(0).restored);
    QVERIFY(result.items.at(1).restored);
    QCOMPARE(Content(free), QByteArray("free"));
    // The file in the folder's place is left as it was.
    QCOMPARE(Content(tree.Path("data/sub")), QByteArray("a file where the folder was"));
}

void TestRestoreArchive::linkOnItemPath_data()
{
    // data/sub, a folder on the item's path, is swapped for a link to "elsewhere", which holds
    // a file of the item's name.
    QTest::addColumn<uint>("linkOwner");   // 0: ours, else this uid (needs root)
    QTest::addColumn<uint>("holderOwner"); // the owner of data, the folder holding the link
    QTest::addColumn<int>("holderMode");
    QTest::addColumn<bool>("itemIsLink"); // data/sub/file itself is the link, to elsewhere/file
    QTest::addColumn<bool>("restored");
    QTest::newRow("link of another user") << 65534u << 0u << 0755 << false << false;
    QTest::newRow("own link, folder of another user") << 0u << 65534u << 0755 << false << false;
    // 0777, 0775 and 01777 each let another account write data, where the link stands, so the link
    // is not followed; the sticky bit does not change that.
    QTest::newRow("own link, folder others may write") << 0u << 0u << 0777 << false << false;
    QTest::newRow("own link, folder the group may write") << 0u << 0u << 0775 << false << false;
    QTest::newRow("own link, sticky folder all may write") << 0u << 0u << 01777 << false << false;
    // A folder the user reached through a link of his own is where his files are.
    QTest::newRow("own link in a private folder is followed") << 0u << 0u << 0755 << false << true;
    // A link at the item's own name is not followed, even in a private folder.
    QTest::newRow("the item's own name is a link") << 0u << 0u << 0755 << true << false;
}

void TestRestoreArchive::linkOnItemPath()
{
    QFETCH(uint, linkOwner);
    QFETCH(uint, holderOwner);
    QFETCH(int, holderMode);
    QFETCH(bool, itemIsLink);
    QFETCH(bool, restored);
    // Root is needed only for rows that give the link or the folder to another owner.
    if ((linkOwner != 0 || holderOwner != 0) && geteuid() != 0)
        QSKIP("giving a link or folder to another user needs root");
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString item = tree.Write("data/sub/file", "archived");
    const QString free = tree.Write("data/free", "free");
    const QString archive = Backup({item, free}, folder, 45272.5);
    QVERIFY(!archive.isEmpty());
    // With data/sub and free removed, both items must be written by the restore.
    QVERIFY(QDir(tree.Path("data/sub")).removeRecursively());
    QVERIFY(QFile::remove(free));
    const QString victim = tree.Write("elsewhere/file", "victim");
    // link is what lstat checks at the end: the item itself or data/sub.
    const QString link = itemIsLink ? item : tree.Path("data/sub");
    if (itemIsLink)
        tree.SymLink("elsewhere/file", "data/sub/file");
    else
        tree.SymLink("elsewhere", "data/sub");
    const QByteArray nativeLink = QFile::encodeName(link);
    const QByteArray holder = QFile::encodeName(tree.Path("data"));
    const uid_t us = geteuid();
    // lchown changes the link, not its target; a gid of -1 leaves the group as it is.
    QVERIFY(lchown(nativeLink.constData(), linkOwner ? linkOwner : us, static_cast<gid_t>(-1)) ==
            0);
    QVERIFY(chown(holder.constData(), holderOwner ? holderOwner : us, static_cast<gid_t>(-1)) == 0);
    // The mode is set last, on data, the folder holding the link.
    QVERIFY(chmod(holder.constData(), static_cast<mode_t>(holderMode)) == 0);

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.items.size(), 2);
    QCOMPARE(result.items.at(0).restored, restored);
    // One refused item makes the whole result esFailed.
    QCOMPARE(result.status, restored ? esRestored : esFailed);
    // The other item is not held back.
    QVERIFY(result.items.at(1).restored);
    QCOMPARE(Content(free), QByteArray("free"));
    struct stat info
    {
    };
    // In every row the link itself is still in place.
    QVERIFY(lstat(nativeLink.constData(), &info) == 0 && S_ISLNK(info.st_mode));
    if (restored) {
        // The followed link leads into elsewhere, so the archived bytes land in elsewhere/file,
        // and the victim it replaced, whose bytes differ, goes to the trash.
        QCOMPARE(Content(victim), QByteArray("archived"));
        // replacedToTrash names the item's path as archived, not the path the link resolves to.
        QCOMPARE(result.items.at(0).replacedToTrash, item);
        QCOMPARE(Content(fDataHome.Path("Trash/files/file")), QByteArray("victim"));
        // No temporary file stays beside it.
        QCOMPARE(FilesBelow(tree.Path("elsewhere")), QStringList{"file"});
        return;
    }
    const QString error = result.items.at(0).error;
    QVERIFY2(error.contains(item), qPrintable(error));
    // For a folder link the error names the link; for a link at the item's name, the item alone is
    // checked.
    if (!itemIsLink)
        QVERIFY2(error.contains("symbolic link \"" + link + "\""), qPrintable(error));
    QVERIFY(result.items.at(0).replacedToTrash.isEmpty());
    // Nothing reached the link's target, not even a temporary file.
    QCOMPARE(FilesBelow(tree.Path("elsewhere")), QStringList{"file"});
    QCOMPARE(Content(victim), QByteArray("victim"));
    // When the item's name is the link it still stands in data as sub/file; otherwise data/sub
    // links to a folder, which FilesBelow does not enter.
    const QStringList left = itemIsLink ? QStringList{"free", "sub/file"} : QStringList{"free"};
    QCOMPARE(FilesBelow(tree.Path("data")), left);
}

void TestRestoreArchive::fileInItemPlace_data()
{
    QTest::addColumn<QString>("place"); // what stands at the item's path before the restore
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("trashed"); // the file found there went to the trash
    QTest::newRow("other size goes to the trash") << "file:older and longer" << true << true;
    QTest::newRow("same size, other bytes goes to the trash") << "file:ARCHIVED" << true << true;
    // Same bytes as archived: the file is kept where it is and nothing goes to the trash.
    QTest::newRow("same bytes stays out of the trash") << "file:archived" << true << false;
    // An empty file differs from "archived", so it is trashed like any other.
    QTest::newRow("empty file goes to the trash") << "file:" << true << true;
    QTest::newRow("a folder is not replaced") << "folder" << false << false;
    QTest::newRow("a link is not replaced") << "link" << false << false;
    QTest::newRow("a dangling link is not replaced") << "dangling" << false << false;
    QTest::newRow("a pipe is not replaced") << "fifo" << false << false;
    // The file would have to go to a trash that cannot be made, so it stays and the item fails.
    QTest::newRow("a file the trash cannot take stays") << "file-no-trash:older" << false << false;
}

void TestRestoreArchive::fileInItemPlace()
{
    QFETCH(QString, place);
    QFETCH(bool, restored);
    QFETCH(bool, trashed);
    // The trash starts empty, so Trashed lists only what this row put there.
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString item = tree.Write("data/file", "archived");
    const QString second = tree.Write("data/second", "second");
    const QString archive = Backup({item, second}, folder, 45272.5);
    QVERIFY(!archive.isEmpty());
    QVERIFY(QFile::remove(item));
    QVERIFY(QFile::remove(second));
    const QByteArray native = QFile::encodeName(item);
    // "other" is a file at the tree root: the link row points to it, and the no-trash row puts the
    // data home below it, where no folder can be made.
    const QString other = tree.Write("other", "other");
    QByteArray before;
    if (place.startsWith("file")) {
        // The text after the colon becomes the file: "file:" gives an empty one and
        // "file-no-trash:older" gives "older".
        before = place.section(':', 1).toUtf8();
        tree.Write("data/file", before);
    } else if (place == "folder") {
        tree.Write("data/file/inside", "inside");
    } else if (place == "link") {
        tree.SymLink("other", "data/file");
    } else if (place == "dangling") {
        tree.SymLink("nowhere", "data/file");
    } else {
        // A named pipe; opening it for reading would block, so its content is never read below.
        QVERIFY(mkfifo(native.constData(), 0600) == 0);
    }
    struct stat original
    {
    };
    // lstat records what stands there, link or pipe included, to show later that it was not
    // replaced.
    QVERIFY(lstat(native.constData(), &original) == 0);

    TRestoreEvents events;
    // Recycle hands back no archive, so the archive stays out of the trash and Trashed sees only a
    // replaced file.
    events.Recycle = [](const QStringList&) { return QStringList(); };
    TRestoreReport report;
    {
        // The scope sets the data home back before the checks; rows other than no-trash keep it as
        // it was.
        const TBrokenTrash broken(place.startsWith("file-no-trash") ? tree.Path("other/data")
                                                                    : fDataHome.Root());
        const std::atomic<bool> stop{false};
        report = RestoreCheckedArchives({archive}, stop, events);
    }
    QVERIFY2(report.status == (restored ? esRestored : esFailed), qPrintable(report.failure.error));
    QCOMPARE(report.replacedToTrash, trashed ? QStringList{item} : QStringList{});
    QCOMPARE(Content(second), QByteArray("second"));
    if (restored) {
        QCOMPARE(Content(item), QByteArray("archived"));
        QCOMPARE(Trashed(fDataHome.Root()), trashed ? QStringList{"file"} : QStringList{});
        if (trashed)
            QCOMPARE(Content(fDataHome.Path("Trash/files/file")), before);
        // Only the restored file and second remain, with no temporary name.
        QCOMPARE(FilesBelow(tree.Path("data")), (QStringList{"file", "second"}));
        return;
    }
    // Both items are reported: the first fails while second is restored.
    QCOMPARE(report.failure.items.size(), 2);
    const TExtractItem& failed = report.failure.items.first();
    QVERIFY(!failed.restored);
    QVERIFY(failed.replacedToTrash.isEmpty());
    QVERIFY2(failed.error.contains(item), qPrintable(failed.error));
    // The first item's error is the report's error.
    QVERIFY2(report.failure.error == failed.error, qPrintable(report.failure.error));
    // What stood there is untouched, and no temporary file stays.
    struct stat after
    {
    };
    QVERIFY(lstat(native.constData(), &after) == 0);
    // Same inode and mode: nothing replaced what stood there.
    QCOMPARE(after.st_ino, original.st_ino);
    QCOMPARE(after.st_mode, original.st_mode);
    // Read only where text was written, which leaves out the pipe, whose open would block, and the
    // folder and links.
    if (!before.isEmpty())
        QCOMPARE(Content(item), before);
    QCOMPARE(Content(other), QByteArray("other"));
    // Nothing went to the trash, not even for the no-trash row.
    QCOMPARE(Trashed(fDataHome.Root()), QStringList{});
    // Links and pipes are listed as files too.
    const QStringList expected{place == "folder" ? "file/inside" : "file", "second"};
    QCOMPARE(FilesBelow(tree.Path("data")), expected);
}

void TestRestoreArchive::pathBeyondPathMax_data()
{
    QTest::addColumn<int>("existingLevels"); // of the deep folders, how many are there already
    QTest::newRow("folders made by the restore") << 3;
    QTest::newRow("folders all there") << 30;
}

void TestRestoreArchive::pathBeyondPathMax()
{
    QFETCH(int, existingLevels);
    TFixtureTree tree;
    const QByteArray root = QFile::encodeName(tree.Root());
    // Each of the 30 names is 200 "d" plus the level number, 201 bytes for levels 0 to 9 and 202
    // after, so the folders alone add 10 × 202 + 20 × 203 = 6080 bytes with their slashes.
    const QByteArray part(200, 'd');
    QByteArray item = root;
    // Folders are made with mkdirat relative to an open descriptor, one name at a time, since a
    // whole path this long cannot be handed to mkdir.
    int folderFd = open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folderFd >= 0);
    for (int level = 0; level < 30; ++level) {
        const QByteArray name = part + QByteArray::number(level);
        item += '/' + name;
        // Only the first existingLevels folders are made; the restore must make the rest, 27 of
        // them for 3.
        if (level < existingLevels) {
            QVERIFY(mkdirat(folderFd, name.constData(), 0755) == 0);
            const int next = openat(folderFd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            close(folderFd);
            folderFd = next;
            QVERIFY(folderFd >= 0);
        }
    }
    close(folderFd);
    item += "/file";
    QVERIFY(item.size() > PATH_MAX);
    const QString archive = tree.Path("TSC45272.5.bak");
    // WriteZip stores the long byte name as it is.
    WriteZip(archive, {{item, "deep"}});

    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    // Read through descriptors and removed by descriptor before the checks, since a failing
    // QCOMPARE returns at once and QDir cannot remove the tree.
    const QByteArray content = ContentAt(item);
    const int rootFd = open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Removing the first deep folder takes everything below it.
    RemoveTreeAt(rootFd, QByteArray(part + '0').constData());
    close(rootFd);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, esRestored);
    QCOMPARE(content, QByteArray("deep"));
}

void TestRestoreArchive::ownerAndMode_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("archivedMode");
    QTest::addColumn<uint>("uid"); // expected; 0 is root, who restores
    QTest::addColumn<uint>("gid");
    QTest::addColumn<int>("mode");
    // The owner is expected from the field and the mode from the archived bits.
    QTest::newRow("four-byte ids")
        << OwnerField(1, 4, 1234, 5678) << 0644 << 1234u << 5678u << 0644;
    QTest::newRow("two-byte ids, private mode")
        << OwnerField(1, 2, 1234, 567) << 0600 << 1234u << 567u << 0600;
    QTest::newRow("eight-byte ids")
        << OwnerField(1, 8, 4000000000u, 7) << 0751 << 4000000000u << 7u << 0751;
    // 06755 loses its set-user-id and set-group-id bits, leaving 0755.
    QTest::newRow("set-id bits are never restored")
        << OwnerField(1, 4, 1234, 5678) << 06755 << 1234u << 5678u << 0755;
    // Without a field the file belongs to the restorer, root, with uid and gid 0.
    QTest::newRow("no owner field: the restorer's") << QByteArray() << 0640 << 0u << 0u << 0640;
    QTest::newRow("unknown version: the restorer's")
        << OwnerField(2, 4, 1234, 5678) << 0640 << 0u << 0u << 0640;
    // 0xFFFFFFFF is (uid_t)-1, which chown takes as no change, so the field is not used.
    QTest::newRow("id that means no change: the restorer's")
        << OwnerField(1, 4, 0xFFFFFFFFu, 5678) << 0640 << 0u << 0u << 0640;
    // left(8) keeps the version, the uid size, the 4 uid bytes, the gid size and 1 of the 4 gid
    // bytes, so the gid is cut short.
    QTest::newRow("truncated field: the restorer's")
        << OwnerField(1, 4, 1234, 5678).left(8) << 0640 << 0u << 0u << 0640;
}

void TestRestoreArchive::ownerAndMode()
{
    QFETCH(QByteArray, field);
    QFETCH(int, archivedMode);
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(int, mode);
    if (geteuid() != 0)
        QSKIP("only root restores owners");
    TFixtureTree tree;
    const QString item = tree.Path("data/file");
    const QString archive = tree.Path("TSC45272.5.bak");
    WriteOwnedItem(archive, QFile::encodeName(item), "owned", static_cast<mode_t>(archivedMode),
                   field);
    // Under 0077, a restore that left the mode to open would turn 0644 into 0600; the old mask is
    // set back before the checks.
    const mode_t oldMask = umask(0077); // the mode must not depend on it
    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    umask(oldMask);
    QCOMPARE(result.error, QString());
    struct stat info
    {
    };
    QVERIFY(stat(QFile::encodeName(item).constData(), &info) == 0);
    QCOMPARE(info.st_uid, uid);
    QCOMPARE(info.st_gid, gid);
    QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
    QCOMPARE(Content(item), QByteArray("owned"));
}

void TestRestoreArchive::ownerAndModeRoundTrip()
{
    if (geteuid() != 0)
        QSKIP("giving files to another user needs root");
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QStringList paths{tree.Write("data/a", "a"), tree.Write("data/b", "bb")};
    const QList<mode_t> modes{0644, 0751};
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray native = QFile::encodeName(paths.at(i));
        // Both files go to 1234:5678 with distinct modes before the backup.
        QVERIFY(chown(native.constData(), 1234, 5678) == 0);
        QVERIFY(chmod(native.constData(), modes.at(i)) == 0);
    }
    const QString archive = Backup(paths, folder, 45272.5);
    QVERIFY(!archive.isEmpty());
    // With data removed, the restore makes the files and sets everything anew.
    QVERIFY(QDir(tree.Path("data")).removeRecursively());
    const std::atomic<bool> stop{false};
    const TExtractResult result = ExtractArchive(archive, stop);
    QCOMPARE(result.error, QString());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        struct stat info
        {
        };
        QVERIFY(stat(QFile::encodeName(paths.at(i)).constData(), &info) == 0);
        // Modes are checked in any case, owners only when the archive carries the field.
        QCOMPARE(info.st_mode & 07777, modes.at(i));
    }
    // Looked for on the archive's first item only.
    if (!ArchiveHasOwnerField(archive))
        QSKIP("the archive writer does not record owners yet");
    for (const QString& path : paths) {
        struct stat info
        {
        };
        QVERIFY(stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_uid, 1234u);
        QCOMPARE(info.st_gid, 5678u);
    }
}

void TestRestoreArchive::restoreJob_data()
{
    QTest::addColumn<int>("stopAfter"); // FStop set after this many archives; -1: never
    QTest::addColumn<bool>("secondDamaged");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("leftInFolder");
    QTest::addColumn<int>("trashed");   // archives
    QTest::addColumn<bool>("replaced"); // the first archive's file went to the trash
    // The later archive finds the earlier one's file, which differs, and trashes it.
    QTest::newRow("both restored, the later wins")
        << -1 << false << false
        << "start:2 extracting:1 extracted:1 extracting:2 extracted:2 recycle:2 finished"
        << QByteArray("second") << 0 << 2 << true;
    // After a stop only restored archives go: the others may hold the only copies.
    QTest::newRow("stopped before the start: none restored, none to the trash")
        << 0 << false << false << "start:2 recycle:0 finished" << QByteArray("<missing>") << 2 << 0
        << false;
    // The stop is set once the first archive is extracted, so the second never starts and only the
    // first is recycled.
    QTest::newRow("stopped after the first: only the first to the trash")
        << 1 << false << false << "start:2 extracting:1 extracted:1 recycle:1 finished"
        << QByteArray("first") << 1 << 1 << false;
    // The second archive, overwritten with "damaged", fails: no recycle, no finished, and both
    // archives stay.
    QTest::newRow("a failure keeps every archive")
        << -1 << true << false << "start:2 extracting:1 extracted:1 extracting:2 failed:2"
        << QByteArray("first") << 2 << 0 << false;
    // keep makes Recycle hand back no archive, so both stay in the folder, while the replaced file
    // still goes to the trash.
    QTest::newRow("archives kept on request")
        << -1 << false << true
        << "start:2 extracting:1 extracted:1 extracting:2 extracted:2 recycle:2 finished"
        << QByteArray("second") << 2 << 0 << true;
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
    QFETCH(bool, replaced);
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QString path = tree.Write("data/file", "first");
    // 45272.5 and 45272.6 give two archives of the same path, the second written after its content
    // became "second".
    const QStringList archives{Backup({path}, folder, 45272.5)};
    tree.Write("data/file", "second");
    const QStringList both = archives + QStringList{Backup({path}, folder, 45272.6)};
    // Removed, so the first archive writes a new file and the second finds it holding "first",
    // which differs from its own bytes.
    QVERIFY(QFile::remove(path));
    // "damaged" replaces the second archive whole under the same name.
    if (secondDamaged)
        tree.Write("backups/" + QFileInfo(both.at(1)).fileName(), "damaged");

    // A stopAfter of 0 starts with the flag set, before any archive.
    std::atomic<bool> stop{stopAfter == 0};
    QStringList trace;
    auto number = [&](const QString& archive) {
        // indexOf + 1 gives the 1-based number used in the trace.
        return QString::number(both.indexOf(archive) + 1);
    };
    TRestoreEvents handlers;
    handlers.Started = [&](int count) { trace.append("start:" + QString::number(count)); };
    handlers.Extracting = [&](const QString& a) { trace.append("extracting:" + number(a)); };
    handlers.Extracted = [&](const QString& a) {
        trace.append("extracted:" + number(a));
        // The stop is set once the stopAfter-th archive is extracted.
        if (both.indexOf(a) + 1 == stopAfter)
            stop = true;
    };
    handlers.Failed = [&](const QString& a, const TExtractResult&) {
        trace.append("failed:" + number(a));
    };
    handlers.Recycle = [&](const QStringList& list) {
        trace.append("recycle:" + QString::number(list.size()));
        // With keep, an empty list is returned as if nothing was recycled.
        return keep ? QStringList() : RecycleCheckedArchives(list);
    };
    handlers.Finished = [&] { trace.append("finished"); };
    const TRestoreReport report = RestoreCheckedArchives(both, stop, handlers);

    QCOMPARE(trace.join(' '), events);
    QCOMPARE(Content(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), leftInFolder);
    // The trash holds the recycled archives plus, when replaced, the file the second archive
    // replaced.
    QCOMPARE(Trashed(fDataHome.Root()).size(), trashed + (replaced ? 1 : 0));
    QCOMPARE(report.recycled.size(), trashed);
    QCOMPARE(report.replacedToTrash, replaced ? QStringList{path} : QStringList{});
    if (replaced)
        QCOMPARE(Content(fDataHome.Path("Trash/files/file")), QByteArray("first"));
    // Damage wins over a stop, and any stopAfter of 0 or more gives esStopped.
    QCOMPARE(report.status, secondDamaged ? esFailed : stopAfter >= 0 ? esStopped : esRestored);
    if (secondDamaged)
        QCOMPARE(report.failedArchive, both.at(1));
}

void TestRestoreArchive::stopBetweenFilesKeepsTheArchive()
{
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("backups");
    const QStringList files{tree.Write("data/a", "a"), tree.Write("data/b", "b"),
                            tree.Write("data/c", "c")};
    const QString archive = Backup(files, folder, 45272.5);
    for (const QString& file : files)
        QVERIFY(QFile::remove(file));

    std::atomic<bool> stop{false};
    QList<qint64> seen;
    TRestoreEvents handlers;
    // Called after each item; it sets the stop after the first.
    handlers.ItemProgress = [&](const QString& from, qint64 done, qint64 count) {
        QCOMPARE(from, archive);
        QCOMPARE(count, qint64(3));
        seen.append(done);
        stop = true; // as Cancel pressed while the first file is written
    };
    const TRestoreReport report = RestoreCheckedArchives({archive}, stop, handlers);
    // Only one progress call: the stop is seen between items.
    QCOMPARE(seen, QList<qint64>{1});
    QCOMPARE(report.status, esStopped);
    QCOMPARE(report.partlyRestored, archive);
    // Nothing counts as restored or recycled; the archive is reported as partly restored and kept.
    QVERIFY(report.restored.isEmpty() && report.recycled.isEmpty());
    QCOMPARE(Content(files.at(0)), QByteArray("a"));
    QVERIFY(!QFile::exists(files.at(1)) && !QFile::exists(files.at(2)));
    QVERIFY(QFile::exists(archive));

    // Restored again, it finishes what the stop left and goes to the trash.
    stop = false;
    // No events are passed this time.
    const TRestoreReport again = RestoreCheckedArchives({archive}, stop);
    QCOMPARE(again.status, esRestored);
    QCOMPARE(Content(files.at(2)), QByteArray("c"));
    QVERIFY(!QFile::exists(archive));
}

void TestRestoreArchive::recycleCheckedArchives()
{
    QVERIFY(QDir(fDataHome.Path("Trash")).removeRecursively());
    TFixtureTree tree;
    const QString normal = tree.Write("TSC45272.1.bak", "1");
    const QString gone = tree.Path("TSC45272.2.bak");
    const QString inUse = tree.Write("TSC45272.3.bak", "3");
    // flock LOCK_EX holds an exclusive lock on the third archive for the whole call; the
    // descriptor closes only afterwards.
    const int fd = open(QFile::encodeName(inUse).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0 && flock(fd, LOCK_EX) == 0);
    const QStringList recycled = RecycleCheckedArchives({normal, gone, inUse});
    close(fd);
    // A missing archive counts as recycled with nothing to move, and the locked one is left out
    // and stays.
    QCOMPARE(recycled, (QStringList{normal, gone}));
    QVERIFY(!QFileInfo::exists(normal));
    QVERIFY(QFileInfo::exists(inUse));
    QCOMPARE(Trashed(fDataHome.Root()), QStringList{"TSC45272.1.bak"});
    const QByteArray info = Content(fDataHome.Path("Trash/info/TSC45272.1.bak.trashinfo"));
    // The trash info names the original path, as the trash layout asks.
    QVERIFY2(info.contains("Path="), info.constData());
    QCOMPARE(Content(fDataHome.Path("Trash/files/TSC45272.1.bak")), QByteArray("1"));
}

QTEST_GUILESS_MAIN(TestRestoreArchive)
#include "tst_restorearchive.moc"
