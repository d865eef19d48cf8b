// Which paths the protected folders cover: the "/" boundary, cleaned names, letter case and
// folders named through a symbolic link.
#include "FixtureTree.h"
#include "review/ProtectedFolders.h"

#include <QProcess>

class TestProtectedFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void protects_data();
    void protects();
    void protectsThroughMounts();
};

void TestProtectedFolders::protects_data()
{
    // Relative to a fixture tree with srv/a, srv/ab and link -> srv/a.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("protects");
    QTest::newRow("file below") << "srv/a"
                                << "srv/a/x" << true;
    QTest::newRow("file deeper below") << "srv/a"
                                       << "srv/a/b/c/x" << true;
    // "srv/ab" begins with the text "srv/a" but is another folder, so coverage stops at a "/"
    // boundary.
    QTest::newRow("longer name beside") << "srv/a"
                                        << "srv/ab/x" << false;
    QTest::newRow("folder with a slash") << "srv/a/"
                                         << "srv/a/x" << true;
    // The protected folder is cleaned first: srv/./ab/../a names srv/a.
    QTest::newRow("folder not clean") << "srv/./ab/../a"
                                      << "srv/a/x" << true;
    // The path is resolved too: srv/a/../ab/x is really srv/ab/x.
    QTest::newRow("path leaving the folder") << "srv/a"
                                             << "srv/a/../ab/x" << false;
    QTest::newRow("path entering the folder") << "srv/a"
                                              << "srv/ab/../a/x" << true;
    QTest::newRow("letter case counts") << "srv/A"
                                        << "srv/a/x" << false;
    QTest::newRow("link covers its real folder") << "link"
                                                 << "srv/a/x" << true;
    QTest::newRow("link covers its own name") << "link"
                                              << "link/x" << true;
    QTest::newRow("link beside is not followed") << "link"
                                                 << "srv/ab/x" << false;
    // "up" links to srv, so up/a/x reaches srv/a/x.
    QTest::newRow("file reached through a link above") << "srv/a"
                                                       << "up/a/x" << true;
    // link/b/x resolves through the real folder srv/a/b, which lies inside srv/a.
    QTest::newRow("file reached through a link to it") << "srv/a"
                                                       << "link/b/x" << true;
    QTest::newRow("link above, folder beside") << "srv/a"
                                               << "up/ab/x" << false;
}

void TestProtectedFolders::protects()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, protects);
    TFixtureTree tree;
    // Only folders and links are made. The files the rows name never exist, so the check has to
    // work for paths whose last part is missing.
    tree.MakeFolder("srv/a");
    tree.MakeFolder("srv/ab");
    tree.SymLink("srv/a", "link");
    tree.SymLink("srv", "up");
    tree.MakeFolder("srv/a/b");
    const TProtectedFolders folders({tree.Path(folder)});
    QCOMPARE(folders.Protects(tree.Path(path)), protects);
    // With no folders given, nothing is protected.
    QVERIFY(!TProtectedFolders().Protects(tree.Path(path)));
}

void TestProtectedFolders::protectsThroughMounts()
{
    // Mounting needs root, so other users skip this test.
    if (::geteuid() != 0)
        QSKIP("needs root to mount");
    // A file system of its own, then bound elsewhere: the same folders under other paths.
    TFixtureTree tree;
    const QString disk = tree.MakeFolder("disk");
    // A 1 MB tmpfs at disk gives a file system of its own, and the test skips if that mount fails.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", disk}) != 0)
        QSKIP("cannot mount a tmpfs here");
    tree.MakeFolder("disk/keep/deep");
    tree.MakeFolder("disk/other");
    const QString bound = tree.MakeFolder("bound");
    const QString keepBound = tree.MakeFolder("keepbound");
    // bound shows the whole tmpfs again, while keepbound shows only its keep folder.
    const bool ok = QProcess::execute("mount", {"--bind", disk, bound}) == 0 &&
                    QProcess::execute("mount", {"--bind", tree.Path("disk/keep"), keepBound}) == 0;
    const TProtectedFolders keep({tree.Path("disk/keep")});
    const TProtectedFolders viaBind({tree.Path("bound/keep")});
    // The results are collected before unmounting, so a failed comparison cannot return early and
    // leave the mounts in place.
    const QList<bool> seen = {
        keep.Protects(tree.Path("bound/keep/x")),   keep.Protects(tree.Path("bound/keep/deep/x")),
        keep.Protects(tree.Path("keepbound/x")),    keep.Protects(tree.Path("bound/other/x")),
        viaBind.Protects(tree.Path("disk/keep/x")), viaBind.Protects(tree.Path("disk/other/x"))};
    // The mounts are undone in the reverse of the order they were made.
    QProcess::execute("umount", {keepBound});
    QProcess::execute("umount", {bound});
    QProcess::execute("umount", {disk});
    if (!ok)
        QSKIP("cannot bind-mount here");
    // keep covers its folder through either bind mount but not a sibling folder. viaBind, named
    // through the bind, covers the original keep folder only.
    QCOMPARE(seen, (QList<bool>{true, true, true, false, true, false}));
}

QTEST_GUILESS_MAIN(TestProtectedFolders)
#include "tst_protectedfolders.moc"
