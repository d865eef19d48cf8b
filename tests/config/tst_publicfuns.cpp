// The shared helpers: size texts, icon sizes, file queries and removal.
#include "config/PublicFuns.h"
#include "FixtureTree.h"

#include <fcntl.h>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class TestPublicFuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formatSize_data();
    void formatSize();
    void iconSizeForDpi_data();
    void iconSizeForDpi();
    void pathHelpers();
    void deleteToRecycleBin();
    void trashOfAnotherMount();
    void fileInUse();
    void fixedVersionIsTheProgramsOwn();
};

// FormatSize groups digits and places the decimal point by the default locale, so the expected
// texts need US English.
void TestPublicFuns::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Only -1 means "no size"; other negatives print as plain byte counts. Units step by 1024 and show
// two decimals, and rounding can reach 1,024.00 of the lower unit. For example, 1048575 / 1024 =
// 1023.999, which shows as "1,024.00 KB" rather than "1.00 MB".
void TestPublicFuns::formatSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("no size") << qint64(-1) << "-";
    QTest::newRow("other negative") << qint64(-5) << "-5 Bytes";
    QTest::newRow("zero") << qint64(0) << "0 Bytes";
    // Only a count of exactly one takes the singular "Byte".
    QTest::newRow("one byte") << qint64(1) << "1 Byte";
    QTest::newRow("two bytes") << qint64(2) << "2 Bytes";
    QTest::newRow("grouped bytes") << qint64(1023) << "1,023 Bytes";
    // 1536 / 1024 = 1.5.
    QTest::newRow("KB") << qint64(1536) << "1.50 KB";
    QTest::newRow("rounds up below MB") << qint64(1048575) << "1,024.00 KB";
    QTest::newRow("MB") << qint64(10485760) << "10.00 MB";
    QTest::newRow("rounds up below GB") << qint64(1073741823) << "1,024.00 MB";
    QTest::newRow("GB") << qint64(5368709120) << "5.00 GB";
    // 1649267441664 = 1.5 × 1024^4.
    QTest::newRow("TB") << qint64(1649267441664) << "1.50 TB";
}

void TestPublicFuns::formatSize()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(FormatSize(size), text);
}

// 96 dpi gives 16, but already 97 gives 20, so the step comes right after 96. 144 gives 24 and 192
// gives 32.
void TestPublicFuns::iconSizeForDpi_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("size");
    QTest::newRow("96") << 96.0 << 16;
    QTest::newRow("97") << 97.0 << 20;
    QTest::newRow("122") << 122.0 << 20;
    QTest::newRow("144") << 144.0 << 24;
    QTest::newRow("192") << 192.0 << 32;
}

void TestPublicFuns::iconSizeForDpi()
{
    QFETCH(double, dpi);
    QFETCH(int, size);
    QCOMPARE(IconSizeForDpi(dpi), size);
}

void TestPublicFuns::pathHelpers()
{
    TFixtureTree tree;
    const QString file = tree.Write("tool.exe", "12345");
    // IncludeBackslash adds a trailing "/" only where one is missing, and leaves an empty path
    // empty.
    QCOMPARE(IncludeBackslash(QString()), QString());
    QCOMPARE(IncludeBackslash("/a/"), "/a/");
    QCOMPARE(IncludeBackslash("/a"), "/a/");
    // A folder counts as existing too.
    QVERIFY(FileExistsEx(tree.Root())); // a folder exists too
    QVERIFY(FileExistsEx(file));
    // tool.exe is found when asked for "tool".
    QVERIFY(FileExistsEx(tree.Path("tool"))); // found with an appended extension
    QVERIFY(!FileExistsEx(tree.Path("none.txt")));
    QCOMPARE(GetFileSizeByName(file), qint64(5));
    // A missing file reports size 0 rather than an error.
    QCOMPARE(GetFileSizeByName(tree.Path("none")), qint64(0));
    // Deleting a file that is not there counts as success.
    QVERIFY(DeleteFileForced(tree.Path("none")));
    QVERIFY(DeleteFileForced(file));
    QVERIFY(!QFile::exists(file));
}

// XDG_DATA_HOME points at a path whose parent does not exist, so DeleteToRecycleBin has to create
// the trash folders itself. The name holds a space, a percent sign and a non-ASCII letter, which
// exercise the percent-encoding of the Path line.
void TestPublicFuns::deleteToRecycleBin()
{
    TFixtureTree tree;
    // An isolated trash whose parent folder does not exist yet.
    const QString dataHome = tree.Path("data/home");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString name = QStringLiteral("odd name %\u00e9.txt");
    const QString file = tree.Write(name, "content");
    QVERIFY(DeleteToRecycleBin(file, true));
    QVERIFY(!QFile::exists(file));
    QFile trashed(dataHome + "/Trash/files/" + name);
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), QByteArray("content"));
    QFile info(dataHome + "/Trash/info/" + name + ".trashinfo");
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    // Path is the absolute path, percent-encoded except for "/". Only the head is compared because
    // the deletion date varies.
    const QByteArray head =
        QByteArray("[Trash Info]\nPath=") + QUrl::toPercentEncoding(file, "/") + "\nDeletionDate=";
    QVERIFY2(text.startsWith(head), text.constData());

    // The same name again gets its own entry instead of replacing the first.
    tree.Write(name, "second");
    QVERIFY(DeleteToRecycleBin(file, true));
    // The second copy gets ".2" on both the trashed file and its info entry.
    QVERIFY(QFile::exists(dataHome + "/Trash/files/" + name + ".2"));
    QVERIFY(QFile::exists(dataHome + "/Trash/info/" + name + ".2.trashinfo"));

    // For good, and a path that is gone counts as removed.
    const QString other = tree.Write("other", "x");
    // false deletes the file outright instead of moving it to the trash.
    QVERIFY(DeleteToRecycleBin(other, false));
    QVERIFY(!QFile::exists(other));
    // The file is already gone, and that still counts as removed.
    QVERIFY(DeleteToRecycleBin(other, true));
    qunsetenv("XDG_DATA_HOME");
}

// Needs a folder on a different device from the fixture. It tries /dev/shm and skips when that
// folder cannot be made or lies on the same device.
void TestPublicFuns::trashOfAnotherMount()
{
    TFixtureTree home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.Path("data")));
    QTemporaryDir other(QStringLiteral("/dev/shm/twinscout-test-XXXXXX"));
    struct stat homeInfo
    {
    };
    struct stat otherInfo
    {
    };
    // Equal st_dev values mean the same file system, where the home trash would be used.
    if (!other.isValid() || ::stat(QFile::encodeName(home.Root()).constData(), &homeInfo) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &otherInfo) != 0 ||
        homeInfo.st_dev == otherInfo.st_dev)
        QSKIP("no second file system to try");
    // The per-mount trash is .Trash-<uid> at the top of the mount, and /dev/shm is taken as that
    // top.
    const QString trash = QStringLiteral("/dev/shm/.Trash-%1").arg(getuid());
    // Remembered so that cleanup removes the trash folder only if this test created it.
    const bool trashExisted = QFileInfo::exists(trash);
    const QString file = other.path() + "/on another mount.txt";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("x");
    out.close();

    QVERIFY(DeleteToRecycleBin(file, true));
    QVERIFY(!QFile::exists(file));
    // The mount's own trash takes it, with a path relative to the mount point.
    const QString name = QFileInfo(file).fileName();
    QVERIFY(QFile::exists(trash + "/files/" + name));
    QFile info(trash + "/info/" + name + ".trashinfo");
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QByteArray entry =
        QByteArray("\nPath=") + QUrl::toPercentEncoding(file.mid(9), "/") + "\n";
    QVERIFY(info.readAll().contains(entry));
    // The home trash receives nothing.
    QVERIFY(!QFileInfo::exists(home.Path("data/Trash/files/" + name)));

    QFile::remove(trash + "/files/" + name);
    QFile::remove(trash + "/info/" + name + ".trashinfo");
    if (!trashExisted)
        QDir(trash).removeRecursively();
    qunsetenv("XDG_DATA_HOME");
}

// Tries both lock kinds, flock and an open-file-description fcntl lock. Each must make IsFileInUse
// true and stop deletion, and closing the descriptor releases it.
void TestPublicFuns::fileInUse()
{
    TFixtureTree tree;
    const QString file = tree.Write("locked", "x");
    QVERIFY(!IsFileInUse(file));
    QVERIFY(!IsFileInUse(tree.Path("missing")));
    for (bool posixLock : {false, true}) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        struct flock lock
        {
        };
        // A zeroed flock with l_len 0 covers the whole file.
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        QCOMPARE(posixLock ? fcntl(fd, F_OFD_SETLK, &lock) : flock(fd, LOCK_EX), 0);
        QVERIFY(IsFileInUse(file));
        // A locked file is not deleted, even when removing for good.
        QVERIFY(!DeleteToRecycleBin(file, false));
        QVERIFY(QFile::exists(file));
        ::close(fd);
        QVERIFY(!IsFileInUse(file));
    }
}

// The test program must carry a fixed version whose signature is 0xFEEF04BD and whose major and
// minor match TWINSCOUT_VERSION. A file without one gives a zero signature and version.
void TestPublicFuns::fixedVersionIsTheProgramsOwn()
{
    const TFixedFileInfo self = GetFileFixedVersion(QCoreApplication::applicationFilePath());
    QCOMPARE(self.dwSignature, 0xFEEF04BDu);
    const QStringList parts = QStringLiteral(TWINSCOUT_VERSION).split('.');
    // The high 16 bits of dwFileVersionMS hold the major number and the low 16 the minor; "2.5.x"
    // gives 0x00020005.
    QCOMPARE(self.dwFileVersionMS >> 16, parts.at(0).toUInt());
    QCOMPARE(self.dwFileVersionMS & 0xFFFF, parts.at(1).toUInt());
    const TFixedFileInfo other = GetFileFixedVersion("/bin/sh");
    QCOMPARE(other.dwSignature, 0u);
    QCOMPARE(other.dwFileVersionMS, 0u);
}

QTEST_GUILESS_MAIN(TestPublicFuns)
#include "tst_publicfuns.moc"
