// The daily deletion log: line format, days, runs, writers beside each other, encodings and
// failed writes.
#include "app/OperationLog.h"
#include "FixtureTree.h"

#include <thread>

namespace {

// A file that cannot be opened reads as "<missing>", so it never matches an expected empty or real
// content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Turns ISO text into a QDateTime for the injected clock.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

class TestOperationLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOfOneDayAcrossRuns();
    void entriesAroundMidnightGoToTheirDays();
    void closeAfterMidnightWithoutEntries();
    void failedWriteAtDayChangeIsRetried();
    void byteOrderMarkIsKept();
    void fileEncodings_data();
    void fileEncodings();
    void writersBesideEachOtherLoseNothing();
    void concurrentWritersLoseNothing();
    void unwritableLogIsReported_data();
    void unwritableLogIsReported();
};

// Two runs on the same day append to one file named after the date; each line is the time, File:,
// the path, DelSuccess:True or False, then CRLF.
void TestOperationLog::linesOfOneDayAcrossRuns()
{
    TFixtureTree tree;
    const QString logPath = tree.Path("log/");
    QDateTime now = At("2024-01-31T10:00:00");
    for (int run = 0; run < 2; ++run) {
        TOperationLog log(logPath);
        // The clock lambda reads `now` by reference, so moving `now` moves the time the log sees.
        log.Now = [&now] { return now; };
        log.OpenLog();
        log.AddLog(QStringLiteral("/home/me/a %1.txt").arg(run), true);
        now = now.addSecs(1);
        log.AddLog(QStringLiteral("/home/me/b%1").arg(run), false);
        // Run 0 logs at 10:00:00 and 10:00:01; adding 60 s gives 10:01:01 and 10:01:02 for run 1.
        now = now.addSecs(60);
        QVERIFY(log.CloseLog());
    }
    QCOMPARE(ReadAll(logPath + "2024-01-31.txt"),
             QByteArray("2024-01-31 10:00:00 File:/home/me/a 0.txt DelSuccess:True\r\n"
                        "2024-01-31 10:00:01 File:/home/me/b0 DelSuccess:False\r\n"
                        "2024-01-31 10:01:01 File:/home/me/a 1.txt DelSuccess:True\r\n"
                        "2024-01-31 10:01:02 File:/home/me/b1 DelSuccess:False\r\n"));
}

void TestOperationLog::entriesAroundMidnightGoToTheirDays()
{
    TFixtureTree tree;
    TOperationLog log(tree.Path("log/"));
    QDateTime now = At("2024-01-31T23:59:59");
    log.Now = [&now] { return now; };
    log.OpenLog();
    log.AddLog("/a", true);
    // Crossing midnight within a run: adding /b must already have put /a in the 31st's file and
    // leave only /b pending in LogList.
    now = At("2024-02-01T00:00:01");
    log.AddLog("/b", true);
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("2024-01-31 23:59:59 File:/a DelSuccess:True\r\n"));
    QCOMPARE(log.LogList, QStringList{"2024-02-01 00:00:01 File:/b DelSuccess:True"});
    // Only closing writes the pending /b line, to the file of its own day.
    QVERIFY(log.CloseLog());
    QCOMPARE(ReadAll(tree.Path("log/2024-02-01.txt")),
             QByteArray("2024-02-01 00:00:01 File:/b DelSuccess:True\r\n"));
}

void TestOperationLog::closeAfterMidnightWithoutEntries()
{
    TFixtureTree tree;
    // A file for the 1st written beforehand by another writer must stay byte for byte as it was.
    tree.Write("log/2024-02-01.txt", "2024-02-01 08:00:00 File:/other DelSuccess:True\r\n");
    TOperationLog log(tree.Path("log/"));
    QDateTime now = At("2024-01-31T23:00:00");
    log.Now = [&now] { return now; };
    log.OpenLog();
    log.AddLog("/a", true);
    now = At("2024-02-01T09:00:00");
    // Closing at 09:00 on the 1st while only the 31st's line is pending.
    QVERIFY(log.CloseLog());
    // The lines of the 31st go to the 31st; the 1st keeps its own.
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("2024-01-31 23:00:00 File:/a DelSuccess:True\r\n"));
    QCOMPARE(ReadAll(tree.Path("log/2024-02-01.txt")),
             QByteArray("2024-02-01 08:00:00 File:/other DelSuccess:True\r\n"));
}

void TestOperationLog::failedWriteAtDayChangeIsRetried()
{
    TFixtureTree tree;
    // A plain file named log keeps the folder from being made, so every write fails.
    tree.Write("log", "a file where the folder should be");
    TOperationLog log(tree.Path("log/"));
    QDateTime now = At("2024-01-31T23:00:00");
    log.Now = [&now] { return now; };
    log.OpenLog();
    QVERIFY(!log.AddLog("/a", true));
    now = At("2024-02-01T01:00:00");
    QVERIFY(!log.AddLog("/b", false)); // neither can be written: both wait
    // After the day change LogList holds only /b, yet /a is not lost: it still reaches the 31st's
    // file once writing works.
    QCOMPARE(log.LogList, QStringList{"2024-02-01 01:00:00 File:/b DelSuccess:False"});
    // Clearing the obstacle; the next AddLog then writes the waiting lines as well as its own.
    QVERIFY(QFile::remove(tree.Path("log")));
    now = At("2024-02-01T02:00:00");
    QVERIFY(log.AddLog("/c", true));
    // Each line in the file of the day it was written.
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("2024-01-31 23:00:00 File:/a DelSuccess:True\r\n"));
    QCOMPARE(ReadAll(tree.Path("log/2024-02-01.txt")),
             QByteArray("2024-02-01 01:00:00 File:/b DelSuccess:False\r\n"
                        "2024-02-01 02:00:00 File:/c DelSuccess:True\r\n"));
    QVERIFY(log.CloseLog());
}

void TestOperationLog::byteOrderMarkIsKept()
{
    TFixtureTree tree;
    // An existing day file that starts with a UTF-8 byte order mark and holds one line.
    tree.Write("log/2024-01-31.txt", "\xEF\xBB\xBF"
                                     "2024-01-31 01:00:00 File:/\xC3\xA9 DelSuccess:True\r\n");
    TOperationLog log(tree.Path("log/"));
    log.Now = [] { return At("2024-01-31T02:00:00"); };
    log.OpenLog();
    // Opening reads the day's existing lines; the mark does not count as one.
    QCOMPARE(log.LogList.size(), 1);
    log.AddLog("/x", true);
    QVERIFY(log.CloseLog());
    // Appending keeps the mark once, at the start, and adds no second one.
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("\xEF\xBB\xBF"
                        "2024-01-31 01:00:00 File:/\xC3\xA9 DelSuccess:True\r\n"
                        "2024-01-31 02:00:00 File:/x DelSuccess:True\r\n"));
}

void TestOperationLog::fileEncodings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The expected bytes; AddLog below is passed the same path as a QString.
    const QByteArray line = "2024-01-31 02:00:00 File:/x\xC3\xA9 DelSuccess:True";
    QTest::newRow("new file: UTF-8 without mark") << QByteArray() << line + "\r\n";
    QTest::newRow("last line cut short is ended first")
        << QByteArray("2024-01-31 01:00:00 File:/a DelSu")
        << "2024-01-31 01:00:00 File:/a DelSu\r\n" + line + "\r\n";
    QTest::newRow("UTF-8 mark alone")
        << QByteArray("\xEF\xBB\xBF") << "\xEF\xBB\xBF" + line + "\r\n";
    // The expected UTF-16LE file is built by hand: the FF FE mark, then each UTF-16 unit low byte
    // first.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QString::fromUtf8(line + "\r\n")) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE", 2) << utf16;
}

// A line joins the file in the file's own encoding, whole and on a line of its own.
void TestOperationLog::fileEncodings()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TFixtureTree tree;
    // An empty `before` means no file at all, not an empty one.
    if (!before.isEmpty())
        tree.Write("log/2024-01-31.txt", before);
    TOperationLog log(tree.Path("log/"));
    log.Now = [] { return At("2024-01-31T02:00:00"); };
    log.OpenLog();
    QVERIFY(log.AddLog("/x\u00e9", true));
    QVERIFY(log.CloseLog());
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")), after);
}

// The window keeps its log open for the whole run while the command line, or another writer,
// adds lines to the same file: each line lands once, in the order written.
void TestOperationLog::writersBesideEachOtherLoseNothing()
{
    TFixtureTree tree;
    const QString logPath = tree.Path("log/");
    tree.Write("log/2024-01-31.txt", "2024-01-31 09:00:00 File:/earlier DelSuccess:True\r\n");
    QDateTime now = At("2024-01-31T10:00:00");
    TOperationLog window(logPath);
    TOperationLog cli(logPath);
    // Both logs open the day file before either writes, as when the window is already running.
    for (TOperationLog* log : {&window, &cli}) {
        log->Now = [&now] { return now; };
        log->OpenLog();
    }
    QVERIFY(window.AddLog("/w1", true));
    QVERIFY(cli.AddLog("/c1", false));
    // A third writer appends behind both logs' backs; later lines must land after it, not over it.
    QFile other(logPath + "2024-01-31.txt");
    QVERIFY(other.open(QIODevice::Append));
    other.write("2024-01-31 10:00:00 File:/third DelSuccess:True\r\n");
    other.close();
    QVERIFY(window.AddLog("/w2", true));
    // The command-line log closes while the window's stays open and keeps writing.
    QVERIFY(cli.CloseLog());
    QVERIFY(window.AddLog("/w3", false));
    QVERIFY(window.CloseLog());
    QCOMPARE(ReadAll(logPath + "2024-01-31.txt"),
             QByteArray("2024-01-31 09:00:00 File:/earlier DelSuccess:True\r\n"
                        "2024-01-31 10:00:00 File:/w1 DelSuccess:True\r\n"
                        "2024-01-31 10:00:00 File:/c1 DelSuccess:False\r\n"
                        "2024-01-31 10:00:00 File:/third DelSuccess:True\r\n"
                        "2024-01-31 10:00:00 File:/w2 DelSuccess:True\r\n"
                        "2024-01-31 10:00:00 File:/w3 DelSuccess:False\r\n"));
    // The window's list holds the earlier line it read on opening plus w1, w2 and w3, none of the
    // other writers' lines.
    QCOMPARE(window.LogList.size(), 4); // the day's file as opened, and its own lines
}

void TestOperationLog::concurrentWritersLoseNothing()
{
    TFixtureTree tree;
    const QString logPath = tree.Path("log/");
    constexpr int kLines = 300;
    // Each thread has its own log on the same folder, 300 lines each at the same clock time.
    const auto write = [&logPath](const QString& writer) {
        TOperationLog log(logPath);
        log.Now = [] { return At("2024-01-31T10:00:00"); };
        log.OpenLog();
        for (int i = 0; i < kLines; ++i)
            log.AddLog(QStringLiteral("/%1/%2").arg(writer).arg(i), true);
        log.CloseLog();
    };
    std::thread first(write, QStringLiteral("a"));
    std::thread second(write, QStringLiteral("b"));
    first.join();
    second.join();
    const QByteArray text = ReadAll(logPath + "2024-01-31.txt");
    QVERIFY(text.endsWith("\r\n"));
    // chopped(1) drops the final \n so the split gives exactly one piece per line, each still
    // ending in \r, which the pattern requires.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    QCOMPARE(lines.size(), 2 * kLines);
    int next[2] = {0, 0};
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch match =
            QRegularExpression("^2024-01-31 10:00:00 File:/([ab])/(\\d+) DelSuccess:True\r$")
                .match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        const int writer = match.captured(1) == "a" ? 0 : 1;
        // The two writers' lines may interleave, but each writer's numbers must run 0, 1, 2, …
        // with none lost or repeated.
        QCOMPARE(match.captured(2).toInt(), next[writer]++); // each writer's lines in order
    }
}

void TestOperationLog::unwritableLogIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    // Only a missing folder is made and written to; every other kind must make both AddLog and
    // CloseLog report false.
    QTest::newRow("log folder missing: made") << "missing" << true;
    QTest::newRow("log folder is a file") << "file" << false;
    QTest::newRow("day file is a folder") << "folder" << false;
    QTest::newRow("day file is a link") << "link" << false;
    QTest::newRow("day file is a FIFO") << "fifo" << false;
}

void TestOperationLog::unwritableLogIsReported()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    TFixtureTree tree;
    const QString dayFile = tree.Path("data/log/2024-01-31.txt");
    if (kind == "file") {
        tree.Write("data/log", "not a folder");
    } else if (kind == "folder") {
        tree.MakeFolder("data/log/2024-01-31.txt");
    } else if (kind == "link") {
        tree.Write("elsewhere.txt", "untouched");
        // The day file is a symbolic link to another file in the tree.
        tree.SymLink("elsewhere.txt", "data/log/2024-01-31.txt");
    } else if (kind == "fifo") {
        tree.MakeFolder("data/log");
        QCOMPARE(::mkfifo(QFile::encodeName(dayFile).constData(), 0600), 0);
    }
    TOperationLog log(tree.Path("data/log/"));
    log.Now = [] { return At("2024-01-31T10:00:00"); };
    log.OpenLog();
    QCOMPARE(log.AddLog("/a", true), written);
    QCOMPARE(log.CloseLog(), written);
    // Even when it cannot be written, the line is still kept in LogList.
    QCOMPARE(log.LogList.last(), "2024-01-31 10:00:00 File:/a DelSuccess:True");
    if (written)
        QCOMPARE(ReadAll(dayFile), QByteArray("2024-01-31 10:00:00 File:/a DelSuccess:True\r\n"));
    // A write through the link would have changed the file it points to.
    if (kind == "link")
        QCOMPARE(ReadAll(tree.Path("elsewhere.txt")), QByteArray("untouched"));
}

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
