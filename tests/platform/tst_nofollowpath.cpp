// Folders opened from "/" down by descriptor: which links are followed, how their targets are
// resolved, missing folders made with the umask, paths beyond PATH_MAX.
#include "FixtureTree.h"
#include "platform/NoFollowPath.h"

#include <cerrno>
#include <climits>

class TestNoFollowPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void madeFolderMode_data();
    void madeFolderMode();
    void pathBeyondPathMax();
    void relativePathRefused();
};

namespace {

// Builds the entries of a row below `root`: "d PATH" a folder, "f PATH" a file, "l PATH TARGET"
// a link ("%R" in TARGET is the root), "m MODE PATH" a chmod, "o UID PATH" a link's owner.
void Build(const QString& root, const QStringList& entries)
{
    // Entries are split at single spaces, so a path in a row cannot hold a space.
    for (const QString& entry : entries) {
        const QStringList words = entry.split(' ');
        // The last word is the path for "m" and "o" rows, where it follows the mode or the owner.
        const QByteArray path = QFile::encodeName(root + '/' + words.last());
        if (words.first() == "d") {
            QVERIFY(QDir().mkpath(root + '/' + words.at(1)));
        } else if (words.first() == "f") {
            QFile file(root + '/' + words.at(1));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (words.first() == "l") {
            const QByteArray link = QFile::encodeName(root + '/' + words.at(1));
            // Replacing "%R" lets an absolute link target point inside this fixture and not into
            // the real file system.
            const QByteArray target = QFile::encodeName(QString(words.at(2)).replace("%R", root));
            QVERIFY(symlink(target.constData(), link.constData()) == 0);
        } else if (words.first() == "m") {
            // The mode is read in base 8, so "0777" gives the bits 0777 and "01777" adds the
            // sticky bit.
            QVERIFY(chmod(path.constData(), static_cast<mode_t>(words.at(1).toUInt(nullptr, 8))) ==
                    0);
        } else if (words.first() == "o") {
            // `lchown` changes the link itself, not its target. A group of -1 leaves the group as
            // it is. Giving a file to another user needs root, hence the `needsRoot` rows.
            QVERIFY(lchown(path.constData(), words.at(1).toUInt(), static_cast<gid_t>(-1)) == 0);
        }
    }
}

// A chain of `count` links, l0 -> l1 -> ... -> target.
QStringList LinkChain(int count, const QString& target)
{
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        // For example, a count of 3 with target "b" gives "l l0 l1", "l l1 l2" and "l l2 b".
        const QString next = i + 1 < count ? "l" + QString::number(i + 1) : target;
        entries.append("l l" + QString::number(i) + ' ' + next);
    }
    return entries;
}

bool SameFolder(int fd, const QString& path)
{
    struct stat opened
    {
    };
    struct stat expected
    {
    };
    // Same device and inode, and the descriptor must be a folder, so a file that happens to match
    // cannot pass.
    return fstat(fd, &opened) == 0 && stat(QFile::encodeName(path).constData(), &expected) == 0 &&
           S_ISDIR(opened.st_mode) && opened.st_dev == expected.st_dev &&
           opened.st_ino == expected.st_ino;
}

} // namespace

void TestNoFollowPath::walk_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("path"); // below the root
    QTest::addColumn<bool>("create");
    // "=PATH": that folder was opened; "!untrusted PATH", "!loop", "!errno CODE": refused.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("absent"); // must not exist afterwards; empty: no check
    QTest::addColumn<bool>("needsRoot");
    QTest::newRow("plain folders") << QStringList{"d a/b"} << "a/b" << false << "=a/b"
                                   << "" << false;
    // "../b/c" is taken from the link's own folder "a", which leads to "b/c".
    QTest::newRow("relative link with dot-dot")
        << QStringList{"d a", "d b/c", "l a/x ../b/c"} << "a/x" << false << "=b/c"
        << "" << false;
    QTest::newRow("absolute link restarts at the root")
        << QStringList{"d b/c", "l x %R/b/c"} << "x" << false << "=b/c"
        << "" << false;
    QTest::newRow("components after a link")
        << QStringList{"d b/c/d", "l x b"} << "x/c/d" << false << "=b/c/d"
        << "" << false;
    // ".." after a link climbs from the link's target, not from the folder the link sits in: "x"
    // becomes "a/b", then ".." goes to "a" and ".." again to the root, leaving "c".
    QTest::newRow("dot-dot after a link leaves its target")
        << QStringList{"d a/b", "d c", "l x a/b"} << "x/../../c" << false << "=c"
        << "" << false;
    // A chain of exactly `kMaxFollowedLinks` links is still followed, while one more link is
    // refused as a loop.
    QTest::newRow("forty links in a chain")
        << LinkChain(kMaxFollowedLinks, "b") + QStringList{"d b"} << "l0" << false << "=b"
        << "" << false;
    QTest::newRow("forty-one links in a chain")
        << LinkChain(kMaxFollowedLinks + 1, "b") + QStringList{"d b"} << "l0" << false << "!loop"
        << "" << false;
    QTest::newRow("link loop") << QStringList{"l x y", "l y x"} << "x" << false << "!loop"
                               << "" << false;
    // Even with creation asked for, a file in the way is not replaced and gives `ENOTDIR`.
    QTest::newRow("a file on the way") << QStringList{"f a"} << "a/b" << true
                                       << "!errno " + QString::number(ENOTDIR) << "" << false;
    QTest::newRow("a link to a file") << QStringList{"f a", "l x a"} << "x" << false
                                      << "!errno " + QString::number(ENOTDIR) << "" << false;
    // Without creation nothing is made on the way, so even the first missing folder "a/b" stays
    // absent.
    QTest::newRow("missing, not made") << QStringList{"d a"} << "a/b/c" << false
                                       << "!errno " + QString::number(ENOENT) << "a/b" << false;
    QTest::newRow("missing, made") << QStringList{"d a"} << "a/b/c" << true << "=a/b/c"
                                   << "" << false;
    // A link the user owns, in a folder only the user may write, is followed while creating behind
    // it.
    QTest::newRow("made behind a trusted link")
        << QStringList{"d b", "l x b"} << "x/n" << true << "=b/n"
        << "" << false;
    // A link in a folder others may write is refused before anything is made behind it, so "t/new"
    // must not exist. `error.Link` names the link.
    QTest::newRow("link in a folder others may write")
        << QStringList{"d s", "d t", "l s/x ../t", "m 0777 s"} << "s/x/new" << true
        << "!untrusted s/x"
        << "t/new" << false;
    QTest::newRow("link in a folder the group may write")
        << QStringList{"d s", "d t", "l s/x ../t", "m 0770 s"} << "s/x" << false << "!untrusted s/x"
        << "" << false;
    // The sticky bit does not make a folder all may write trusted.
    QTest::newRow("sticky folder all may write")
        << QStringList{"d s", "d t", "l s/x ../t", "m 01777 s"} << "s/x" << false
        << "!untrusted s/x"
        << "" << false;
    // The reported link is "s/x" through its real folder, not "y/x" as the path was given.
    QTest::newRow("untrusted link behind a trusted one")
        << QStringList{"d s", "d t", "l s/x ../t", "m 0777 s", "l y s"} << "y/x/new" << true
        << "!untrusted s/x"
        << "t/new" << false;
    QTest::newRow("link of another user")
        << QStringList{"d t", "l x t", "o 65534 x"} << "x/new" << true << "!untrusted x"
        << "t/new" << true;
    QTest::newRow("own link in a folder of another user")
        << QStringList{"d s", "d t", "l s/x ../t", "o 65534 s"} << "s/x" << false
        << "!untrusted s/x"
        << "" << true;
}

void TestNoFollowPath::walk()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, path);
    QFETCH(bool, create);
    QFETCH(QString, outcome);
    QFETCH(QString, absent);
    QFETCH(bool, needsRoot);
    // Rows that change an owner are skipped unless running as root.
    if (needsRoot && geteuid() != 0)
        QSKIP("giving a link or folder to another user needs root");
    TFixtureTree tree;
    Build(tree.Root(), entries);
    TNoFollowError error;
    error.Fault = nfSystem; // must be cleared on success
    const int fd = OpenFolderNoFollow(QFile::encodeName(tree.Path(path)), create, &error);
    if (fd >= 0)
        close(fd);
    if (!absent.isEmpty())
        QVERIFY2(!QFileInfo::exists(tree.Path(absent)), qPrintable(absent));
    if (outcome.startsWith('=')) {
        QVERIFY2(fd >= 0,
                 qPrintable(QString::number(error.Fault) + ' ' + QString::number(error.Code)));
        QCOMPARE(error.Fault, nfNone);
        // Opens again without an error argument, so the call must also work with the error left
        // out.
        const int again = OpenFolderNoFollow(QFile::encodeName(tree.Path(path)), false);
        QVERIFY(SameFolder(again, tree.Path(outcome.mid(1))));
        close(again);
        return;
    }
    QCOMPARE(fd, -1);
    const QStringList words = outcome.mid(1).split(' ');
    if (words.first() == "untrusted") {
        QCOMPARE(error.Fault, nfUntrustedLink);
        // The refused link is reported by its full path under the root.
        QCOMPARE(QFile::decodeName(error.Link), tree.Path(words.at(1)));
    } else if (words.first() == "loop") {
        QCOMPARE(error.Fault, nfTooManyLinks);
    } else {
        QCOMPARE(error.Fault, nfSystem);
        QCOMPARE(error.Code, words.at(1).toInt());
    }
}

void TestNoFollowPath::madeFolderMode_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    // Made folders get 0777 less the umask: 0777 & ~022 = 0755. Both the intermediate "a" and the
    // last folder "a/b" are checked.
    QTest::newRow("usual mask") << 022 << 0755;
    QTest::newRow("private mask") << 077 << 0700;
    QTest::newRow("no mask") << 0 << 0777;
}

void TestNoFollowPath::madeFolderMode()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    TFixtureTree tree;
    // The umask is restored right after the call, before any assertion can return early.
    const mode_t oldMask = umask(static_cast<mode_t>(mask));
    const int fd = OpenFolderNoFollow(QFile::encodeName(tree.Path("a/b")), true);
    umask(oldMask);
    QVERIFY(fd >= 0);
    close(fd);
    for (const QString& folder : {tree.Path("a"), tree.Path("a/b")}) {
        struct stat info
        {
        };
        QVERIFY(stat(QFile::encodeName(folder).constData(), &info) == 0);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
    }
}

void TestNoFollowPath::pathBeyondPathMax()
{
    TFixtureTree tree;
    // Each part is 250 'p' characters plus the level, 251 or 252 bytes, which is below the
    // 255-byte name limit. Twenty parts with their slashes add 5050 bytes to the root.
    const auto name = [](int level) {
        return QByteArray(QByteArray(250, 'p') + QByteArray::number(level));
    };
    QByteArray path = QFile::encodeName(tree.Root());
    for (int level = 0; level < 20; ++level)
        path += '/' + name(level);
    QVERIFY(path.size() > PATH_MAX);
    TNoFollowError error;
    // The chain is made one folder at a time below descriptors, so no single system call is given
    // the whole path.
    const int made = OpenFolderNoFollow(path, true, &error);
    QVERIFY2(made >= 0, qPrintable(QString::number(error.Code)));
    const int opened = OpenFolderNoFollow(path, false, &error);
    QVERIFY(opened >= 0);
    struct stat first
    {
    };
    struct stat second
    {
    };
    QVERIFY(fstat(made, &first) == 0 && fstat(opened, &second) == 0);
    // The folder that was made and the one opened again are the same inode.
    QCOMPARE(first.st_ino, second.st_ino);
    close(made);
    close(opened);
    // QDir cannot remove what it cannot name: take the chain apart from the bottom.
    QList<int> folders{open(QFile::encodeName(tree.Root()).constData(), O_PATH | O_CLOEXEC)};
    for (int level = 0; level < 20; ++level)
        folders.append(
            openat(folders.last(), name(level).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Closes the deepest descriptor first, then removes that level's name from the folder above
    // it, so each folder is already empty when it is removed.
    for (int level = 19; level >= 0; --level) {
        close(folders.takeLast());
        QVERIFY(unlinkat(folders.last(), name(level).constData(), AT_REMOVEDIR) == 0);
    }
    close(folders.takeLast());
}

void TestNoFollowPath::relativePathRefused()
{
    TNoFollowError error;
    // A path that does not start at "/" is refused with `EINVAL` as a system error, and no
    // descriptor is returned.
    QCOMPARE(OpenFolderNoFollow("tmp", false, &error), -1);
    QCOMPARE(error.Fault, nfSystem);
    QCOMPARE(error.Code, EINVAL);
}

QTEST_GUILESS_MAIN(TestNoFollowPath)
#include "tst_nofollowpath.moc"
