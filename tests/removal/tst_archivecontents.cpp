// What the restore window shows before a restore: the files an archive holds, and what a
// restore would meet at each of their paths.
#include "BackupFixture.h"
#include "FixtureTree.h"
#include "removal/ArchiveContents.h"

#include <QtTest>

class TestArchiveContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsFilesWithTheirFaults();
    void damagedArchiveSaysWhy();
    void targetStates_data();
    void targetStates();
};

void TestArchiveContents::listsFilesWithTheirFaults()
{
    TFixtureTree tree;
    const QString archive = tree.Path("TSC45272.5.bak");
    // A plain file, a folder item (trailing slash), a name climbing out with "..", and a UTF-8
    // name.
    WriteZip(archive, {{"/home/u/a.txt", "alpha"}, {"/home/u/sub/", ""}, {"../escape", "x"},
                       {"/home/u/ü.txt", "umlaut"}});
    const TArchiveContents contents = ReadArchiveContents(archive);
    QVERIFY(contents.error.isEmpty());
    QCOMPARE(contents.files.size(), 3); // the folder item is left out
    QCOMPARE(contents.files.at(0).name, QString("/home/u/a.txt"));
    // 5 is the byte length of "alpha".
    QCOMPARE(contents.files.at(0).size, qint64(5));
    QVERIFY(contents.files.at(0).fault.isEmpty());
    // Index 1 is "../escape", because the folder item is dropped; it is listed but carries a
    // fault.
    QVERIFY(!contents.files.at(1).fault.isEmpty());
    QCOMPARE(contents.files.at(2).name, QString::fromUtf8("/home/u/ü.txt"));
}

void TestArchiveContents::damagedArchiveSaysWhy()
{
    TFixtureTree tree;
    // A file of plain text, not a zip.
    const TArchiveContents contents = ReadArchiveContents(tree.Write("TSC1.bak", "not a zip"));
    QVERIFY(!contents.error.isEmpty());
    QVERIFY(contents.files.isEmpty());
}

void TestArchiveContents::targetStates_data()
{
    QTest::addColumn<QString>("present"); // "", "file:CONTENT", "folder" or "link"
    QTest::addColumn<int>("state");
    // Nothing at the path gives rtFree; a file with the same bytes gives rtSame, and any other
    // bytes give rtReplaced, even at the same length of 8.
    QTest::newRow("nothing there") << "" << int(rtFree);
    QTest::newRow("same content") << "file:original" << int(rtSame);
    QTest::newRow("same size, other bytes") << "file:ORIGINAL" << int(rtReplaced);
    QTest::newRow("other size") << "file:longer text" << int(rtReplaced);
    QTest::newRow("a folder") << "folder" << int(rtBlocked);
    // A link counts as blocked even though it leads to the same content.
    QTest::newRow("a link to the same content") << "link" << int(rtBlocked);
}

void TestArchiveContents::targetStates()
{
    QFETCH(QString, present);
    QFETCH(int, state);
    TFixtureTree tree;
    const QString target = tree.Path("place/file.txt");
    // The parent folder exists in every row, so only what sits at file.txt varies.
    tree.MakeFolder("place");
    // After the "file:" prefix, mid(5) is the content written.
    if (present.startsWith("file:"))
        tree.Write("place/file.txt", present.mid(5).toUtf8());
    else if (present == "folder")
        tree.MakeFolder("place/file.txt");
    else if (present == "link")
        QVERIFY(QFile::link(tree.Write("elsewhere", "original"), target));
    const QString archive = tree.Path("TSC45272.5.bak");
    // The item is named by the target's full path, so restoring it would land on what was set up
    // above.
    WriteZip(archive, {{target.toUtf8(), "original"}});
    const TArchiveContents contents = ReadArchiveContents(archive);
    QCOMPARE(contents.files.size(), 1);
    QCOMPARE(int(RestoreTargetOf(contents.files.first())), state);
}

QTEST_MAIN(TestArchiveContents)
#include "tst_archivecontents.moc"
