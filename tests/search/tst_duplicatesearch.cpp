// The search as a caller sees it: groups for each mode over a real tree, the walk's rules and
// the facade's contract.
#include "FixtureTree.h"
#include "search/DuplicateFileThread.h"
#include "search/FileDigest.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"
#include "SearchRun.h"

#include <fcntl.h>
#include <QProcess>
#include <sys/file.h>
#include <sys/resource.h>

namespace {

// Writes two files of `size` bytes that differ only at `offset`; returns the first's content.
QByteArray WriteNearTwins(const TFixtureTree& tree, const QString& first, const QString& second,
                          int size, int offset)
{
    const QByteArray content = PatternBytes(size, size);
    QByteArray changed = content;
    changed[offset] = static_cast<char>(changed[offset] ^ 0x55);
    tree.Write(first, content);
    tree.Write(second, changed);
    return content;
}

// The shared tree: every row of the mode table reads it.
void BuildTree(const TFixtureTree& tree)
{
    const QByteArray hello = "hello world";
    tree.Write(QStringLiteral("docs/a.txt"), hello);
    tree.Write(QStringLiteral("docs/sub/A.TXT"), "other text!");
    tree.Write(QStringLiteral("copy/a.txt"), hello);
    tree.Write(QStringLiteral("uni/\u00f1ame.txt"), hello);
    tree.Write(QStringLiteral("case1/\u00c4.txt"), "xyz");
    tree.Write(QStringLiteral("case2/\u00e4.txt"), "xyz");
    // Same size, one byte apart: in the middle (p1/p2, p3/p4, e1/e2) or at the end (x.dat).
    WriteNearTwins(tree, QStringLiteral("big/p1.bin"), QStringLiteral("big/p2.bin"), 100000, 50000);
    WriteNearTwins(tree, QStringLiteral("big/p3.bin"), QStringLiteral("big/p4.bin"), 8000, 4000);
    WriteNearTwins(tree, QStringLiteral("exact/e1.bin"), QStringLiteral("exact/e2.bin"), 8192,
                   4096);
    const QByteArray same = WriteNearTwins(tree, QStringLiteral("three/1.dat"),
                                           QStringLiteral("three/x.dat"), 5000, 4999);
    tree.Write(QStringLiteral("three/2.dat"), same);
    tree.Write(QStringLiteral("three/3.dat"), same);
    tree.Write(QStringLiteral("empty/zero"), QByteArray());
    tree.Write(QStringLiteral("empty2/zero"), QByteArray());
    tree.Write(QStringLiteral(".hidden/.dot"), "xyz!");
    tree.Write(QStringLiteral("visible/dot"), "xyz!");
}

// Searches the tree on this thread with two reading threads; `afterListing` runs once the
// files are listed, before any is read.
void SearchChangingTree(const TFixtureTree& tree, TDuplicateType mode, qint64 begin,
                        TSearchResult& result, const std::function<void()>& afterListing)
{
    TMessageLog log;
    TDuplicateFileThread worker(&log);
    worker.FDuplicateResult = &result;
    worker.FPaths = {tree.Root()};
    worker.FdtMode = mode;
    worker.FbeginSize = begin;
    worker.FDigestThreads = 2;
    worker.FPostHook = [&afterListing](quint32 phase, qintptr) {
        if (phase == psCollectDone)
            afterListing();
    };
    worker.Execute();
}

} // namespace

class TestDuplicateSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsByMode_data();
    void groupsByMode();
    void linksAreNeverFollowedAndFilesListedOnce();
    void searchDigestsEqualTheFileDigest_data();
    void searchDigestsEqualTheFileDigest();
    void lockedFileIsNeverGroupedInDigestModes();
    void ownRecordLockKeepsNoFileOut();
    void excludedAndSkippedFolders();
    void nestedRootsWalkedOnce();
    void facadeContract();
    void skippedPathsAreListed();
    void fileMountedIntoTheTreeListedOnce();
    void hardLinksInNameMode_data();
    void hardLinksInNameMode();
    void partialDigestTakesTheSizeAtReadTime();
    void batchedAndPlainReadsFindTheSameGroups_data();
    void batchedAndPlainReadsFindTheSameGroups();
};

void TestDuplicateSearch::groupsByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QStringList>("include");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QString>("excludeFolder");
    QTest::addColumn<QString>("expected");

    const QString a11 = QStringLiteral("copy/a.txt,docs/a.txt,uni/\u00f1ame.txt");
    const QString xyz = QStringLiteral("case1/\u00c4.txt,case2/\u00e4.txt");
    const QString three = QStringLiteral("three/1.dat,three/2.dat,three/3.dat");
    const QString dots = QStringLiteral(".hidden/.dot,visible/dot");
    const QStringList none;

    // Digest groups come by size, then digest; members by full path, a-z case ignored.
    QTest::newRow("full digest") << int(dtMd5) << qint64(1) << qint64(-1) << none << none
                                 << QString() << (xyz + u'|' + dots + u'|' + a11 + u'|' + three);
    QTest::newRow("partial digest: first and last 1024 bytes from 8192 on")
        << int(dtMd5Part) << qint64(1) << qint64(-1) << none << none << QString()
        << (xyz + u'|' + dots + u'|' + a11 + u'|' + three +
            u"|exact/e1.bin,exact/e2.bin|big/p1.bin,big/p2.bin");
    QTest::newRow("name and size: a-z case ignored, other letters not")
        << int(dtFileName) << qint64(-1) << qint64(-1) << none << none << QString()
        << QStringLiteral("empty/zero,empty2/zero|copy/a.txt,docs/a.txt,docs/sub/A.TXT");
    QTest::newRow("empty files only") << int(dtDataSize) << qint64(0) << qint64(0) << none << none
                                      << QString() << QStringLiteral("empty/zero,empty2/zero");
    QTest::newRow("size only")
        << int(dtDataSize) << qint64(-1) << qint64(-1) << none << none << QString()
        << (QStringLiteral("empty/zero,empty2/zero|") + xyz + u'|' + dots +
            u"|copy/a.txt,docs/a.txt,docs/sub/A.TXT,uni/\u00f1ame.txt|three/1.dat,three/2.dat,"
            u"three/3.dat,three/x.dat|big/p3.bin,big/p4.bin|exact/e1.bin,exact/e2.bin|"
            u"big/p1.bin,big/p2.bin");
    QTest::newRow("size range") << int(dtMd5) << qint64(5000) << qint64(8192) << none << none
                                << QString() << three;
    QTest::newRow("include pattern ignores case")
        << int(dtMd5) << qint64(1) << qint64(-1) << QStringList{QStringLiteral("*.TXT")} << none
        << QString() << (xyz + u'|' + a11);
    QTest::newRow("exclude beats include")
        << int(dtMd5) << qint64(1) << qint64(-1) << QStringList{QStringLiteral("*.txt")}
        << QStringList{QStringLiteral("\u00d1*")} << QString()
        << (xyz + QStringLiteral("|copy/a.txt,docs/a.txt"));
    QTest::newRow("patterns separated by semicolons")
        << int(dtMd5) << qint64(1) << qint64(-1) << none
        << QStringList{QStringLiteral("*.dat; *.txt")} << QString() << dots;
    QTest::newRow("excluded folder")
        << int(dtMd5) << qint64(1) << qint64(-1) << none << none << QStringLiteral("copy")
        << (xyz + u'|' + dots + u"|docs/a.txt,uni/\u00f1ame.txt|" + three);
    QTest::newRow("excluded folder with trailing slash")
        << int(dtMd5) << qint64(1) << qint64(5000) << none << none << QStringLiteral("three/")
        << (xyz + u'|' + dots + u'|' + a11);
}

void TestDuplicateSearch::groupsByMode()
{
    QFETCH(int, mode);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(QStringList, include);
    QFETCH(QStringList, exclude);
    QFETCH(QString, excludeFolder);
    QFETCH(QString, expected);

    TFixtureTree tree;
    BuildTree(tree);
    TSearchHolper holper;
    const QStringList excluded =
        excludeFolder.isEmpty() ? QStringList() : QStringList{tree.Path(excludeFolder)};
    const auto type = static_cast<TDuplicateType>(mode);
    const QList<QStringList> groups =
        Search(holper, tree, type, begin, end, include, exclude, excluded);
    const bool orderOpen = type == dtFileName || type == dtDataSize;
    QCOMPARE(Describe(groups, orderOpen), expected);
}

void TestDuplicateSearch::linksAreNeverFollowedAndFilesListedOnce()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("data/one.bin"), PatternBytes(3000, 1));
    tree.HardLink(QStringLiteral("data/one.bin"), QStringLiteral("other/hard.bin"));
    tree.SymLink(QStringLiteral("data/one.bin"), QStringLiteral("other/soft.bin"));
    tree.SymLink(QStringLiteral("data"), QStringLiteral("folderlink"));
    TSearchHolper holper;
    // One file under two names is not a duplicate of itself, in any mode.
    for (TDuplicateType mode : {dtMd5, dtDataSize, dtMd5Part})
        QCOMPARE(Describe(Search(holper, tree, mode, 1, -1), true), QString());

    // A real copy groups with exactly one of the two names of the linked file.
    tree.Write(QStringLiteral("copy/one.bin"), PatternBytes(3000, 1));
    const QList<QStringList> groups = Search(holper, tree, dtMd5, 1, -1);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().size(), 2);
    QVERIFY(groups.first().contains(QStringLiteral("copy/one.bin")));
    QVERIFY(groups.first().contains(QStringLiteral("data/one.bin")) ||
            groups.first().contains(QStringLiteral("other/hard.bin")));
}

void TestDuplicateSearch::searchDigestsEqualTheFileDigest_data()
{
    QTest::addColumn<TDuplicateType>("mode");
    QTest::newRow("whole") << dtMd5;
    QTest::newRow("partial") << dtMd5Part;
}

// Files are digested many at a time; each digest a search gives must still be the one of that
// file alone. Sizes around the block and partial-digest limits, twins of each, and enough small
// ones that batches fill and mix lengths.
void TestDuplicateSearch::searchDigestsEqualTheFileDigest()
{
    QFETCH(TDuplicateType, mode);
    TFixtureTree tree;
    int written = 0;
    for (const int size : {1, 55, 56, 64, 65, 119, 8191, 8192, 20000, 300000}) {
        for (int copy = 0; copy < 2; ++copy)
            tree.Write(QStringLiteral("s%1/%2").arg(size).arg(copy), PatternBytes(size, size));
        written += 2;
    }
    for (int n = 0; n < 40; ++n) {
        tree.Write(QStringLiteral("many/%1").arg(n), PatternBytes(100 + n % 20, n % 20));
        ++written;
    }
    TSearchHolper holper;
    const QList<QStringList> groups = Search(holper, tree, mode, 1, -1);
    QCOMPARE(groups.size(), 30);
    int checked = 0;
    for (const TDuplicateGroup& group : *holper.DuplicateResult()) {
        for (const PDuplicateFile file : group) {
            QCOMPARE(file->Md5(), FileDigest(file->FileName(), mode == dtMd5));
            ++checked;
        }
    }
    QCOMPARE(checked, written);
}

void TestDuplicateSearch::lockedFileIsNeverGroupedInDigestModes()
{
    TFixtureTree tree;
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        tree.Write(QString::fromLatin1(name), PatternBytes(20000, 9));
    TSearchHolper holper;
    // Both kinds of advisory lock count: flock and fcntl (here an open-file-description lock).
    for (const bool posixLock : {false, true}) {
        const int fd =
            ::open(QFile::encodeName(tree.Path(QStringLiteral("c.bin"))).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        struct flock lock
        {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        QCOMPARE(posixLock ? ::fcntl(fd, F_OFD_SETLK, &lock) : ::flock(fd, LOCK_EX), 0);
        QCOMPARE(Describe(Search(holper, tree, dtMd5, 1, -1), false),
                 QStringLiteral("a.bin,b.bin"));
        QCOMPARE(Describe(Search(holper, tree, dtMd5Part, 1, -1), false),
                 QStringLiteral("a.bin,b.bin"));
        // Name and size read no content, so the lock does not matter there.
        QCOMPARE(Describe(Search(holper, tree, dtDataSize, 1, -1), true),
                 QStringLiteral("a.bin,b.bin,c.bin"));
        ::close(fd);
        QCOMPARE(Describe(Search(holper, tree, dtMd5, 1, -1), false),
                 QStringLiteral("a.bin,b.bin,c.bin"));
    }
}

// The digest cache's database holds process-wide record locks while a search reads files. The
// lock snapshot matches inodes only, so such a lock must not count, or a file of another file
// system with the same inode number would be left unread.
void TestDuplicateSearch::ownRecordLockKeepsNoFileOut()
{
    TFixtureTree tree;
    for (const char* name : {"a.bin", "b.bin"})
        tree.Write(QString::fromLatin1(name), PatternBytes(20000, 9));
    const int fd =
        ::open(QFile::encodeName(tree.Path(QStringLiteral("b.bin"))).constData(), O_RDWR);
    QVERIFY(fd >= 0);
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(fd, F_SETLK, &lock), 0);
    TSearchHolper holper;
    QCOMPARE(Describe(Search(holper, tree, dtMd5, 1, -1), false), QStringLiteral("a.bin,b.bin"));
    ::close(fd);
}

void TestDuplicateSearch::excludedAndSkippedFolders()
{
    TFixtureTree tree;
    const QByteArray content = PatternBytes(100, 2);
    tree.Write(QStringLiteral("keep/a"), content);
    tree.Write(QStringLiteral("keep/b"), content);
    tree.Write(QStringLiteral("x/$RECYCLE.BIN/c"), content);
    tree.Write(QStringLiteral("x/$Recycle.Bin/d"), content);
    tree.Write(QStringLiteral("x/.Trash-1000/files/e"), content);
    tree.Write(QStringLiteral("skip/deep/f"), content);
    tree.Write(QStringLiteral("skip/deep/g"), content);
    TSearchHolper holper;
    // Only the exact letter case of $RECYCLE.BIN is skipped; trash folders always are.
    QCOMPARE(
        Describe(Search(holper, tree, dtMd5, 1, -1, {}, {}, {tree.Path(QStringLiteral("skip"))}),
                 false),
        QStringLiteral("keep/a,keep/b,x/$Recycle.Bin/d"));
}

void TestDuplicateSearch::nestedRootsWalkedOnce()
{
    TFixtureTree tree;
    tree.Write(QStringLiteral("Photos/2019/a"), "same");
    tree.Write(QStringLiteral("Photos/b"), "same");
    tree.Write(QStringLiteral("Photo/c"), "same");
    TSearchHolper holper;
    QCOMPARE(
        Describe(Search(holper, tree, dtMd5, 1, -1, {}, {}, {},
                        {tree.Path(QStringLiteral("Photos")),
                         tree.Path(QStringLiteral("Photos/2019")), tree.Root() + QLatin1Char('/')}),
                 false),
        QStringLiteral("Photo/c,Photos/2019/a,Photos/b"));
    QCOMPARE(
        Describe(Search(holper, tree, dtMd5, 1, -1, {}, {}, {},
                        {tree.Path(QStringLiteral("Photo")), tree.Path(QStringLiteral("Photos"))}),
                 false),
        QStringLiteral("Photo/c,Photos/2019/a,Photos/b"));
}

void TestDuplicateSearch::facadeContract()
{
    TSearchHolper holper;
    QVERIFY(holper.ThreadMode());
    QVERIFY(!holper.DuplicateResult());
    holper.Stop(); // no worker: nothing happens
    holper.Stop();

    TFixtureTree tree;
    tree.Write(QStringLiteral("a"), "one");
    tree.Write(QStringLiteral("b"), "two");
    QVERIFY(Search(holper, tree, dtMd5, 1, -1).isEmpty());
    QVERIFY(holper.DuplicateResult()); // empty, not absent

    tree.Write(QStringLiteral("c"), "one");
    QCOMPARE(Search(holper, tree, dtMd5, 1, -1).size(), 1);

    // While a search runs a second request is refused and changes nothing.
    for (int i = 0; i < 200; ++i)
        tree.Write(QStringLiteral("many/%1").arg(i), PatternBytes(64 * 1024, i % 3));
    TMessageLog log;
    QCOMPARE(holper.FindDuplicateFiles(&log, dtMd5, {tree.Root()}, {}, {}, {}, 1, -1), 0u);
    QCOMPARE(holper.FindDuplicateFiles(&log, dtFileName, {tree.Root()}, {}, {}, {}, 1, -1), 1u);
    QVERIFY(holper.WaitForIdle(30000));
    log.DrainNow();
    QCOMPARE(log.Entries.first().WParam, quintptr(psSearchStart));
    QCOMPARE(log.Entries.last().WParam, quintptr(psSearchDone));
    QCOMPARE(log.Phases().count(psSearchStart), 1);
    QCOMPARE(holper.DuplicateResult()->size(), 4); // three contents of 64 KiB, and "one"

    holper.ClearResult();
    QVERIFY(holper.DuplicateResult()->isEmpty());
}

void TestDuplicateSearch::skippedPathsAreListed()
{
    TFixtureTree tree;
    tree.Write("ok/a", "same");
    tree.Write("ok/b", "same");
    // A name that is not UTF-8 and a file that cannot be read.
    const QByteArray badName = QFile::encodeName(tree.Path("ok/")) + "caf\xe9";
    const int badFd = ::open(badName.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(badFd >= 0);
    QCOMPARE(::write(badFd, "same", 4), 4);
    ::close(badFd);
    const QString locked = tree.Write("ok/locked", "same");
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    TSearchHolper holper;
    QCOMPARE(Describe(Search(holper, tree, dtMd5, 0, -1), true), QString("ok/a,ok/b"));
    ::close(fd);
    const QList<TSkippedPath> skipped = holper.Skipped()->List();
    QCOMPARE(skipped.size(), 2);
    QCOMPARE(holper.Skipped()->Count(skNameNotUtf8), 1);
    QCOMPARE(holper.Skipped()->Count(skFileUnreadable), 1);
    for (const TSkippedPath& entry : skipped) {
        if (entry.Reason == skFileUnreadable)
            QCOMPARE(entry.Path, locked);
        else
            QCOMPARE(entry.Path, tree.Path("ok/caf\\351"));
    }
    // A new search starts with an empty list.
    QCOMPARE(Describe(Search(holper, tree, dtMd5, 0, -1), true), QString("ok/a,ok/b,ok/locked"));
    QCOMPARE(holper.Skipped()->Count(skFileUnreadable), 0);
    ::unlink(badName.constData()); // a name the temporary folder's clean-up cannot spell
}

void TestDuplicateSearch::fileMountedIntoTheTreeListedOnce()
{
    if (::geteuid() != 0)
        QSKIP("needs root to mount");
    // A file of another file system mounted over a file of the tree: one file, two paths.
    TFixtureTree tree;
    const QString other = tree.MakeFolder("other");
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", other}) != 0)
        QSKIP("cannot mount a tmpfs here");
    const QString source = tree.Write("other/only", "the only copy");
    tree.Write("tree/target", "placeholder!!");
    const bool bound =
        QProcess::execute("mount", {"--bind", source, tree.Path("tree/target")}) == 0;
    TSearchHolper holper;
    const QString groups =
        bound ? Describe(Search(holper, tree, dtDataSize, 0, -1), true) : QString("no bind");
    if (bound)
        QProcess::execute("umount", {tree.Path("tree/target")});
    QProcess::execute("umount", {other});
    if (!bound)
        QSKIP("cannot bind-mount a file here");
    QCOMPARE(groups, QString());
}

void TestDuplicateSearch::hardLinksInNameMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    // c/three.dat is a second name of a/hardlink.dat, which the walk meets first.
    QTest::newRow("name: each name joins its own group")
        << int(dtFileName) << "b/three.dat,c/three.dat";
    QTest::newRow("full digest: one file, listed once")
        << int(dtMd5) << "a/hardlink.dat,b/three.dat";
}

void TestDuplicateSearch::hardLinksInNameMode()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    TFixtureTree tree;
    const QByteArray content = PatternBytes(3000, 7);
    tree.Write("a/hardlink.dat", content);
    tree.Write("b/three.dat", content);
    tree.HardLink("a/hardlink.dat", "c/three.dat");
    // Names alike (letter case aside) of one file make no group of their own.
    tree.Write("d/twin.dat", "one file");
    tree.HardLink("d/twin.dat", "e/TWIN.dat");
    tree.HardLink("d/twin.dat", "f/other.dat");
    TSearchHolper holper;
    // Chosen one by one, so that the walk meets them in this order.
    QStringList roots;
    for (const char* folder : {"a", "b", "c", "d", "e", "f"})
        roots.append(tree.Path(folder));
    const QList<QStringList> groups =
        Search(holper, tree, static_cast<TDuplicateType>(mode), 1, -1, {}, {}, {}, roots);
    QCOMPARE(Describe(groups, true), expected);
    // A linked name frees nothing when removed, so the group frees one copy by keeping it.
    const TDuplicateGroup& group = holper.DuplicateResult()->constFirst();
    for (const PDuplicateFile file : group)
        QCOMPARE(file->FreedByRemoval(), file->OtherLinks ? 0 : 3000);
    QCOMPARE(std::count_if(group.cbegin(), group.cend(),
                           [](const PDuplicateFile file) { return file->OtherLinks; }),
             1);
    QCOMPARE(ReclaimableBytes(group), qint64(3000));
}

void TestDuplicateSearch::partialDigestTakesTheSizeAtReadTime()
{
    // Equal when listed; one grows before it is read, so its last part is read where it ends now.
    TFixtureTree tree;
    const QByteArray content = PatternBytes(20000, 3);
    const QString grown = tree.Write("b.bin", content);
    tree.Write("a.bin", content);
    TSearchResult result;
    SearchChangingTree(tree, dtMd5Part, 1, result, [&grown] {
        QFile file(grown);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(100, 'x'));
    });
    QVERIFY(result.Groups.isEmpty());
}

void TestDuplicateSearch::batchedAndPlainReadsFindTheSameGroups_data()
{
    QTest::addColumn<TDuplicateType>("mode");
    QTest::addColumn<bool>("byPath"); // folders not kept open: files are named by full path
    QTest::addColumn<QString>("expected");
    // One name of the hard-linked file; the changed files have no twin any more. Permissions
    // keep no file from root.
    const QString same = geteuid() == 0 ? QStringLiteral("e/0,e/1|h/a,t/a,u/a,u/denied|")
                                        : QStringLiteral("e/0,e/1|h/a,t/a,u/a|");
    const QString whole = same + QStringLiteral("big/1,big/2");
    const QString partial = same + QStringLiteral("big/1,big/2,big/mid");
    QTest::newRow("whole") << dtMd5 << false << whole;
    QTest::newRow("whole, by path") << dtMd5 << true << whole;
    QTest::newRow("partial") << dtMd5Part << false << partial;
    QTest::newRow("partial, by path") << dtMd5Part << true << partial;
}

// Candidates are read many at a time through io_uring where the kernel offers it, else one by
// one: both ways must give the same groups, also for files that change between the listing and
// the reading, that cannot be read, or that are one file under two names.
void TestDuplicateSearch::batchedAndPlainReadsFindTheSameGroups()
{
    QFETCH(TDuplicateType, mode);
    QFETCH(bool, byPath);
    QFETCH(QString, expected);
    TFixtureTree tree;
    tree.Write(QStringLiteral("e/0"), QByteArray());
    tree.Write(QStringLiteral("e/1"), QByteArray());
    for (const char* folder : {"s", "t", "u"})
        tree.Write(QStringLiteral("%1/a").arg(QLatin1String(folder)), PatternBytes(700, 1));
    tree.HardLink(QStringLiteral("s/a"), QStringLiteral("h/a"));
    // Twins while listed; each changes before it is read.
    const QString shrunk = tree.Write(QStringLiteral("s/shrink"), PatternBytes(900, 2));
    tree.Write(QStringLiteral("t/shrink"), PatternBytes(900, 2));
    const QString grown = tree.Write(QStringLiteral("s/grow"), PatternBytes(16384, 3));
    tree.Write(QStringLiteral("t/grow"), PatternBytes(16384, 3));
    const QString largeGrown = tree.Write(QStringLiteral("big/grown"), PatternBytes(90000, 4));
    tree.Write(QStringLiteral("big/grown2"), PatternBytes(90000, 4));
    // Across the partial digest's threshold: a small file that grew past it, a large one that
    // shrank below it.
    const QString swollen = tree.Write(QStringLiteral("s/swell"), PatternBytes(900, 6));
    tree.Write(QStringLiteral("t/swell"), PatternBytes(900, 6));
    const QString sunk = tree.Write(QStringLiteral("big/sink"), PatternBytes(70000, 7));
    tree.Write(QStringLiteral("big/sink2"), PatternBytes(70000, 7));
    tree.Write(QStringLiteral("big/1"), PatternBytes(60000, 5));
    tree.Write(QStringLiteral("big/2"), PatternBytes(60000, 5));
    QByteArray middle = PatternBytes(60000, 5);
    middle[30000] = 'x';
    tree.Write(QStringLiteral("big/mid"), middle);
    // Unreadable: locked by another open file, and without permission where that counts.
    const QString locked = tree.Write(QStringLiteral("u/locked"), PatternBytes(700, 1));
    const QString denied = tree.Write(QStringLiteral("u/denied"), PatternBytes(700, 1));
    QFile::setPermissions(denied, QFileDevice::Permissions());
    // Enough files of few sizes that batches fill and their lengths mix.
    for (int n = 0; n < 150; ++n)
        tree.Write(QStringLiteral("many/%1/%2").arg(n % 7).arg(n), PatternBytes(300 + n, n));
    const int lockFd = ::open(QFile::encodeName(locked).constData(), O_RDWR);
    QVERIFY(lockFd >= 0);
    QCOMPARE(::flock(lockFd, LOCK_EX), 0);

    rlimit kept{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &kept), 0);
    auto run = [&](const char* io) {
        tree.Write(QStringLiteral("s/shrink"), PatternBytes(900, 2));
        tree.Write(QStringLiteral("s/grow"), PatternBytes(16384, 3));
        tree.Write(QStringLiteral("big/grown"), PatternBytes(90000, 4));
        tree.Write(QStringLiteral("s/swell"), PatternBytes(900, 6));
        tree.Write(QStringLiteral("big/sink"), PatternBytes(70000, 7));
        qputenv("TWINSCOUT_IO", io);
        // Four folders kept open at most: the rest are read by full path.
        rlimit low = kept;
        low.rlim_cur = 16;
        if (byPath)
            setrlimit(RLIMIT_NOFILE, &low);
        TSearchResult result;
        SearchChangingTree(tree, mode, 0, result, [&] {
            QFile(shrunk).resize(400);
            QFile more(grown);
            if (more.open(QIODevice::Append))
                more.write("+");
            QFile large(largeGrown);
            if (large.open(QIODevice::Append))
                large.write(QByteArray(5000, 'y'));
            QFile swell(swollen);
            if (swell.open(QIODevice::Append))
                swell.write(QByteArray(9000, 'z'));
            QFile(sunk).resize(3000);
        });
        setrlimit(RLIMIT_NOFILE, &kept);
        qunsetenv("TWINSCOUT_IO");
        QStringList groups;
        for (const TDuplicateGroup& group : result.Groups) {
            QStringList members;
            for (const PDuplicateFile file : group)
                members.append(file->FileName().mid(tree.Root().size() + 1));
            members.sort();
            if (!members.first().startsWith(QLatin1String("many/")))
                groups.append(members.join(QLatin1Char(',')));
        }
        return std::make_pair(groups.join(QLatin1Char('|')), result.Groups.size());
    };
    const auto batched = run("uring");
    const auto plain = run("plain");
    ::close(lockFd);
    QCOMPARE(batched, plain);
    QCOMPARE(batched.first, expected);
}

QTEST_GUILESS_MAIN(TestDuplicateSearch)
#include "tst_duplicatesearch.moc"
