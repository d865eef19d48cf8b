// The digest texts: whole content, and the partial digest from 8192 bytes on; opening for a
// digest and other processes' locks.
#include "FixtureTree.h"
#include "search/FileDigest.h"

#include <fcntl.h>
#include <QCryptographicHash>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFileDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digest_data();
    void digest();
    void unreadableFileGivesEmptyText();
    void lockSeenByInodeIsConfirmedForTheFile();
};

namespace {

QString Md5Text(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray PartialBuffer(const QByteArray& content)
{
    return content.left(1024) + content.right(1024);
}

} // namespace

void TestFileDigest::digest_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("partialRule");
    QTest::newRow("empty, whole") << 0 << true << false;
    QTest::newRow("empty, partial") << 0 << false << false;
    QTest::newRow("8191 bytes: whole content") << 8191 << false << false;
    QTest::newRow("8192 bytes: partial rule") << 8192 << false << true;
    QTest::newRow("large, partial") << 300000 << false << true;
    QTest::newRow("large, whole") << 300000 << true << false;
}

void TestFileDigest::digest()
{
    QFETCH(int, size);
    QFETCH(bool, whole);
    QFETCH(bool, partialRule);
    TFixtureTree tree;
    const QByteArray content = PatternBytes(size, size);
    const QString path = tree.Write(QStringLiteral("f"), content);
    const QString expected = partialRule ? Md5Text(PartialBuffer(content)) : Md5Text(content);
    QCOMPARE(FileDigest(path, whole), expected);
    QCOMPARE(FileDigest(path, whole).size(), 32);
}

void TestFileDigest::unreadableFileGivesEmptyText()
{
    TFixtureTree tree;
    QCOMPARE(FileDigest(tree.Path(QStringLiteral("missing")), true), QString());
    tree.MakeFolder(QStringLiteral("folder"));
    QCOMPARE(FileDigest(tree.Path(QStringLiteral("folder")), true), QString());
}

// The lock snapshot lists inode numbers, which repeat across file systems: a file that merely
// shares its number with a locked one is read all the same.
void TestFileDigest::lockSeenByInodeIsConfirmedForTheFile()
{
    TFixtureTree tree;
    const QByteArray locked = QFile::encodeName(tree.Write(QStringLiteral("locked"), "a"));
    const QByteArray free = QFile::encodeName(tree.Write(QStringLiteral("free"), "b"));
    const int holder = ::open(locked.constData(), O_RDONLY);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX), 0);
    struct stat info
    {
    };
    QCOMPARE(::stat(locked.constData(), &info), 0);
    TDigestContext context;
    QCOMPARE(OpenForDigest({AT_FDCWD, locked.constData(), info.st_ino}, context), -1);
    // Given the locked file's inode number, as a file of another file system could have it.
    const int fd = OpenForDigest({AT_FDCWD, free.constData(), info.st_ino}, context);
    QVERIFY(fd >= 0);
    ::close(fd);
    ::close(holder);
}

QTEST_GUILESS_MAIN(TestFileDigest)
#include "tst_filedigest.moc"
