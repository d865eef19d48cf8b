// The daily deletion log: line format, days, runs and failed writes.
#include "app/OperationLog.h"
#include "FixtureTree.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
};

void TestOperationLog::linesOfOneDayAcrossRuns()
{
    TFixtureTree tree;
    const QString logPath = tree.Path("log/");
    QDateTime now = At("2024-01-31T10:00:00");
    for (int run = 0; run < 2; ++run) {
        TOperationLog log(logPath);
        log.Now = [&now] { return now; };
        log.OpenLog();
        log.AddLog(QStringLiteral("/home/me/a %1.txt").arg(run), true);
        now = now.addSecs(1);
        log.AddLog(QStringLiteral("/home/me/b%1").arg(run), false);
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
    now = At("2024-02-01T00:00:01");
    log.AddLog("/b", true);
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("2024-01-31 23:59:59 File:/a DelSuccess:True\r\n"));
    QCOMPARE(log.LogList, QStringList{"2024-02-01 00:00:01 File:/b DelSuccess:True"});
    QVERIFY(log.CloseLog());
    QCOMPARE(ReadAll(tree.Path("log/2024-02-01.txt")),
             QByteArray("2024-02-01 00:00:01 File:/b DelSuccess:True\r\n"));
}

void TestOperationLog::closeAfterMidnightWithoutEntries()
{
    TFixtureTree tree;
    tree.Write("log/2024-02-01.txt", "2024-02-01 08:00:00 File:/other DelSuccess:True\r\n");
    TOperationLog log(tree.Path("log/"));
    QDateTime now = At("2024-01-31T23:00:00");
    log.Now = [&now] { return now; };
    log.OpenLog();
    log.AddLog("/a", true);
    now = At("2024-02-01T09:00:00");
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
    tree.Write("log", "a file where the folder should be");
    TOperationLog log(tree.Path("log/"));
    QDateTime now = At("2024-01-31T23:00:00");
    log.Now = [&now] { return now; };
    log.OpenLog();
    log.AddLog("/a", true);
    now = At("2024-02-01T01:00:00");
    log.AddLog("/b", false); // cannot write the 31st: both lines stay
    QCOMPARE(log.LogList.size(), 2);
    QVERIFY(QFile::remove(tree.Path("log")));
    now = At("2024-02-01T02:00:00");
    log.AddLog("/c", true);
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("2024-01-31 23:00:00 File:/a DelSuccess:True\r\n"
                        "2024-02-01 01:00:00 File:/b DelSuccess:False\r\n"));
    QCOMPARE(log.LogList, QStringList{"2024-02-01 02:00:00 File:/c DelSuccess:True"});
}

void TestOperationLog::byteOrderMarkIsKept()
{
    TFixtureTree tree;
    tree.Write("log/2024-01-31.txt", "\xEF\xBB\xBF"
                                     "2024-01-31 01:00:00 File:/\xC3\xA9 DelSuccess:True\r\n");
    TOperationLog log(tree.Path("log/"));
    log.Now = [] { return At("2024-01-31T02:00:00"); };
    log.OpenLog();
    QCOMPARE(log.LogList.size(), 1);
    log.AddLog("/x", true);
    QVERIFY(log.CloseLog());
    QCOMPARE(ReadAll(tree.Path("log/2024-01-31.txt")),
             QByteArray("\xEF\xBB\xBF"
                        "2024-01-31 01:00:00 File:/\xC3\xA9 DelSuccess:True\r\n"
                        "2024-01-31 02:00:00 File:/x DelSuccess:True\r\n"));
}

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
