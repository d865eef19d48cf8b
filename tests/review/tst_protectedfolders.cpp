// Which paths the protected folders cover: the "/" boundary, cleaned names, letter case and
// folders named through a symbolic link.
#include "FixtureTree.h"
#include "review/ProtectedFolders.h"

class TestProtectedFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void protects_data();
    void protects();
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
    QTest::newRow("longer name beside") << "srv/a"
                                        << "srv/ab/x" << false;
    QTest::newRow("folder with a slash") << "srv/a/"
                                         << "srv/a/x" << true;
    QTest::newRow("folder not clean") << "srv/./ab/../a"
                                      << "srv/a/x" << true;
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
}

void TestProtectedFolders::protects()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, protects);
    TFixtureTree tree;
    tree.MakeFolder("srv/a");
    tree.MakeFolder("srv/ab");
    tree.SymLink("srv/a", "link");
    const TProtectedFolders folders({tree.Path(folder)});
    QCOMPARE(folders.Protects(tree.Path(path)), protects);
    QVERIFY(!TProtectedFolders().Protects(tree.Path(path)));
}

QTEST_GUILESS_MAIN(TestProtectedFolders)
#include "tst_protectedfolders.moc"
