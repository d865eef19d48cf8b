// A result kept by "scan --save" and acted on later by "open": only true copies go.
#include "CliRun.h"
#include "FixtureTree.h"

#include <cstdio>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <sys/stat.h>

namespace {

// Sets both the access and modification times to whole seconds, so the "oldest-modified" and
// "newest-modified" rules have a fixed order to follow. A failing QVERIFY here returns from this
// helper only, and the calling test goes on.
void SetModified(const QString& path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// An unopenable file reads as an empty array.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Path -> whether the JSON output ticks it for removal.
QMap<QString, bool> TicksOf(const QByteArray& json)
{
    // A path listed in several groups keeps the tick from the last group, and a file without a
    // "remove" key counts as not ticked because toBool defaults to false.
    QMap<QString, bool> ticks;
    const QJsonArray groups = QJsonDocument::fromJson(json).object()["groups"].toArray();
    for (const QJsonValue group : groups) {
        for (const QJsonValue file : group.toObject()["files"].toArray())
            ticks.insert(file.toObject()["path"].toString(), file.toObject()["remove"].toBool());
    }
    return ticks;
}

} // namespace

class TestCliOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removesOnlyTrueCopiesAfterTheTreeChanged();
    void listsTheSavedTicks();
    void refusesWhatItCannotOpen_data();
    void refusesWhatItCannotOpen();
    void refusesSearchOptionsAndBadTargets_data();
    void refusesSearchOptionsAndBadTargets();
};

// All five files hold the same 3000 bytes, and kept has the oldest time, so oldest-modified keeps
// it and ticks the other four. After the save, edited is changed in place with its time set back,
// replaced is swapped for a new file with the same bytes, and gone is deleted. Open with the saved
// ticks must then remove only copy, report 2 files gone and 1 changed, and exit 1 for the refused
// file.
void TestCliOpen::removesOnlyTrueCopiesAfterTheTreeChanged()
{
    TFixtureTree tree;
    const QByteArray content(3000, 'c');
    const QString kept = tree.Write("a/kept", content);
    const QString copy = tree.Write("b/copy", content);
    const QString edited = tree.Write("c/edited", content);
    const QString replaced = tree.Write("d/replaced", content);
    const QString gone = tree.Write("e/gone", content);
    SetModified(kept, 1000000000);
    for (const QString& path : {copy, edited, replaced, gone})
        SetModified(path, 1600000000);
    const QString saved = tree.Path("result.tsresult");
    const TCliRun scan =
        RunCli({"scan", "--quiet", "--no-cache", "--select", "oldest-modified", "--save", saved,
                tree.Path("a"), tree.Path("b"), tree.Path("c"), tree.Path("d"), tree.Path("e")},
               tree.Path("config"));
    QVERIFY2(scan.Status == 0, scan.Err.constData());
    QVERIFY(QFile::exists(saved));

    // Same size and modification time, other bytes: only the change time tells.
    {
        QFile file(edited);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write("X") == 1);
    }
    SetModified(edited, 1600000000);
    // The same bytes, but not the file that was saved: made while the old one holds its inode.
    tree.Write("d/replaced.new", content);
    // rename swaps the directory entry, so the path now names another file with equal size and
    // bytes.
    QVERIFY(::rename(QFile::encodeName(tree.Path("d/replaced.new")).constData(),
                     QFile::encodeName(replaced).constData()) == 0);
    QVERIFY(QFile::remove(gone));

    const TCliRun open = RunCli(
        {"open", "--select", "saved", "--delete", "permanent", "--yes", "--format", "json", saved},
        tree.Path("config"));
    // The replaced file is expected among the gone files together with the deleted one.
    QVERIFY2(open.Err.contains("2 files gone, 1 changed"), open.Err.constData());
    QCOMPARE(open.Status, 1); // the edited file was refused
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(edited));
    // The refused file must still start with its edited byte, so it was neither removed nor
    // rewritten.
    QCOMPARE(Read(edited).left(1), QByteArray("X"));
    QVERIFY(QFile::exists(replaced));
    const QMap<QString, bool> ticks = TicksOf(open.Out);
    // QMap keys come sorted, and a/, b/, c/ keep kept, copy and edited in that order. The replaced
    // and deleted files are absent from the JSON groups, and edited stays ticked in the output
    // even though it was not removed.
    QCOMPARE(ticks.keys(), QStringList({kept, copy, edited}));
    QVERIFY(!ticks[kept] && ticks[copy] && ticks[edited]);
}

// The second name starts with "-" and holds quotes and a newline, which must pass through scan,
// save and JSON unchanged. Setting older to the earlier time means newest-modified keeps newer and
// ticks older.
void TestCliOpen::listsTheSavedTicks()
{
    TFixtureTree tree;
    const QString older = tree.Write("x/older", "same bytes");
    const QString newer = tree.Write("y/-newer \"q\"\nline", "same bytes");
    SetModified(older, 1000000000);
    const QString saved = tree.Path("r.tsresult");
    QCOMPARE(RunCli({"scan", "-q", "--no-cache", "--select", "newest-modified", "--save", saved,
                     tree.Path("x"), tree.Path("y")},
                    tree.Path("config"))
                 .Status,
             0);
    const TCliRun json = RunCli({"open", "--format", "json", saved}, tree.Path("config"));
    QCOMPARE(json.Status, 0);
    const QMap<QString, bool> ticks = TicksOf(json.Out);
    QCOMPARE(ticks.size(), 2);
    QVERIFY(ticks[older] && !ticks[newer]);
    // Another rule ticks anew; nothing is removed without --delete.
    const TCliRun text =
        RunCli({"open", "--select", "newest-modified", saved}, tree.Path("config"));
    QCOMPARE(text.Status, 0);
    QVERIFY2(text.Out.contains("+ ") && text.Out.contains("- "), text.Out.constData());
    QVERIFY(QFile::exists(older) && QFile::exists(newer));
    // Nothing in the tree changed between scan and open, so the summary on stderr counts one group
    // with no file gone or changed.
    QVERIFY2(text.Err.contains("Opened 1 group; 0 files gone, 0 changed"), text.Err.constData());
}

// Rows cover JSON cut off before its closing brace, a version above the one the reader accepts,
// and an absent file. Each must exit 1 and print nothing on stdout.
void TestCliOpen::refusesWhatItCannotOpen_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("damaged") << QByteArray("{\"format\":\"twinscout-result\",\"version\":1")
                             << QByteArray("damaged");
    QTest::newRow("newer") << QByteArray("{\"format\":\"twinscout-result\",\"version\":99}")
                           << QByteArray("newer version");
    QTest::newRow("missing") << QByteArray() << QByteArray("cannot be read");
}

void TestCliOpen::refusesWhatItCannotOpen()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    TFixtureTree tree;
    // An empty content column means the file is never written, so the path points at nothing.
    const QString path =
        content.isEmpty() ? tree.Path("none.tsresult") : tree.Write("r.tsresult", content);
    const TCliRun run = RunCli({"open", path}, tree.Path("config"));
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains(message), run.Err.constData());
    QVERIFY(run.Out.isEmpty());
}

// These usage errors must exit 2, unlike the open failures above, which exit 1. The "@" words are
// replaced with fixture paths before the run.
void TestCliOpen::refusesSearchOptionsAndBadTargets_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("search option")
        << QStringList{"open", "--mode", "name", "@file"} << 2 << QByteArray("is for scan");
    QTest::newRow("two files") << QStringList{"open", "@file", "@file"} << 2
                               << QByteArray("one result file");
    QTest::newRow("save with folders")
        << QStringList{"scan", "--folders", "--save", "@out", "@tree"} << 2
        << QByteArray("--save act on files");
    QTest::newRow("save to a pipe")
        << QStringList{"scan", "--save", "@fifo", "@tree"} << 2 << QByteArray("not a regular file");
}

void TestCliOpen::refusesSearchOptionsAndBadTargets()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    TFixtureTree tree;
    tree.Write("data/a", "x");
    const QString fifo = tree.Path("pipe");
    // The named pipe is made for every row, though only the "save to a pipe" row uses it. "@file"
    // (r.tsresult) is never created, so those rows must fail on their arguments alone.
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    for (QString& argument : arguments) {
        argument.replace("@file", tree.Path("r.tsresult"));
        argument.replace("@out", tree.Path("out.tsresult"));
        argument.replace("@fifo", fifo);
        argument.replace("@tree", tree.Path("data"));
    }
    const TCliRun run = RunCli(arguments, tree.Path("config"));
    QCOMPARE(run.Status, status);
    QVERIFY2(run.Err.contains(message), run.Err.constData());
}

QTEST_GUILESS_MAIN(TestCliOpen)
#include "tst_cliopen.moc"
