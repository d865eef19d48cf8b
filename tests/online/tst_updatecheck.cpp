// The update check: how a reply is read, and the worker against a local server handing the
// saved reply and the newest build to its finish signal.
#include "CannedHttpServer.h"
#include "online/UpdateCheck.h"
#include "UpdateCheckRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsReply_data();
    void readsReply();
    void addresses_data();
    void addresses();
    void checksAgainstServer();
    void replyGoesWithTheCheckUnlessKept_data();
    void replyGoesWithTheCheckUnlessKept();
    void redirectStaysWithService_data();
    void redirectStaysWithService();
};

void TestUpdateCheck::readsReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("downLink");
    QTest::addColumn<QStringList>("verInfo");
    QTest::addColumn<bool>("complete");
    // `forceupdate` 1 gives true. `update_info` is split at both "\r\n" and "\n", and the empty
    // piece after the last break is dropped: "One\r\nTwo\n" gives {"One", "Two"}.
    QTest::newRow("newer build") << R"({"stopped":0,"build":200,"forceupdate":1,"blog_url":"b",
        "url":"https://example.org/d","update_info":"One\r\nTwo\n"})"
                                 << 200 << true << "https://example.org/d"
                                 << QStringList{"One", "Two"} << true;
    // A stopped service leaves the build at 100 although the reply says 200. The url is still read
    // and the reply counts as complete.
    QTest::newRow("stopped service keeps own build")
        << R"({"stopped":1,"build":200,"forceupdate":0,"blog_url":"b","url":"u",
        "update_info":""})"
        << 100 << false << "u" << QStringList() << true;
    // Only `forceupdate` equal to 1 forces; 2 reads as false.
    QTest::newRow("force only when 1") << R"({"stopped":0,"build":200,"forceupdate":2,
        "blog_url":"b","url":"u","update_info":"x"})"
                                       << 200 << false << "u" << QStringList{"x"} << true;
    // Without a "stopped" key nothing is read: build 100 and an empty url. The result is still
    // marked complete.
    QTest::newRow("no stopped key reads nothing")
        << R"({"build":200,"url":"u"})" << 100 << false << "" << QStringList() << true;
    // Keys are read in turn until one has the wrong type. Build 200 and force, read before "url",
    // are kept, while url and update info stay empty and the result is marked incomplete.
    QTest::newRow("wrong-typed url keeps what came before")
        << R"({"stopped":0,"build":200,"forceupdate":1,"blog_url":"b","url":5})" << 200 << true
        << "" << QStringList() << false;
    // A fractional build is not taken, so the build stays 100 and the reply is incomplete.
    QTest::newRow("fractional build")
        << R"({"stopped":0,"build":200.5})" << 100 << false << "" << QStringList() << false;
}

void TestUpdateCheck::readsReply()
{
    QFETCH(QString, reply);
    QFETCH(int, build);
    QFETCH(bool, force);
    QFETCH(QString, downLink);
    QFETCH(QStringList, verInfo);
    QFETCH(bool, complete);
    const TUpdateReply read = ReadUpdateReply(reply, 100);
    QCOMPARE(read.CurBuild, build);
    QCOMPARE(read.ForceUpdate, force);
    QCOMPARE(read.DownLoadUrl, downLink);
    QCOMPARE(read.VerInfo, verInfo);
    QCOMPARE(read.Complete, complete);
}

void TestUpdateCheck::addresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("regional");
    QTest::addColumn<QString>("url");
    QTest::newRow("bare host gets TLS") << "updates.example.org" << false
                                        << "https://updates.example.org/software_update/"
                                           "getinfo.php?p_id=2";
    QTest::newRow("regional key") << "http://127.0.0.1:8080/" << true
                                  << "http://127.0.0.1:8080/software_update/getinfo.php?upro_id=2";
    QTest::newRow("other scheme") << "ftp://updates.example.org" << false << "";
}

void TestUpdateCheck::addresses()
{
    QFETCH(QString, host);
    QFETCH(bool, regional);
    QFETCH(QString, url);
    QCOMPARE(UpdateCheckUrl(host, regional), url);
}

void TestUpdateCheck::checksAgainstServer()
{
    const QByteArray reply = R"({"stopped":0,"build":200,"forceupdate":0,
        "blog_url":"https://example.org/blog","url":"https://example.org/download",
        "update_info":"Faster\nSmaller"})";
    TCannedHttpServer server;
    QVERIFY(server.isListening());
    // The exact path and query that `UpdateCheckUrl(…, false)` produces for the server's base.
    server.Replies = {{"/software_update/getinfo.php?p_id=2", HttpReply(reply)}};
    QTemporaryDir replies;
    QVERIFY(replies.isValid());

    TCheckUpdate check(100, UpdateCheckUrl(QString::fromLatin1(server.Url()), false));
    check.SetReplyFolder(replies.path());
    bool began = false;
    QList<QVariant> finished;
    TCheckUpdate* finishedBy = nullptr;
    const TFeatureInfo unset;
    const TFeatureInfo* feature = &unset;
    // Direct connections run the lambdas in the worker's thread as it emits, so the captured
    // locals are written before the thread ends.
    connect(
        &check, &TCheckUpdate::OnBegin, this, [&] { began = true; }, Qt::DirectConnection);
    connect(
        &check, &TCheckUpdate::OnFinish, this,
        [&](TCheckUpdate* sender, const QString& infoFile, const QStringList& verInfo,
            const QString& downLink, int build, const QString& blogUrl, bool forceUpdate,
            const TFeatureInfo* featureInfo) {
            finishedBy = sender;
            feature = featureInfo;
            // Packs the signal's arguments in order: index 0 is the saved file, 1 the info lines,
            // 2 the download link, 3 the build, 4 the blog url and 5 the force flag.
            finished = {infoFile, verInfo, downLink, build, blogUrl, forceUpdate};
        },
        Qt::DirectConnection);
    check.start();
    WaitServing(check);

    QVERIFY(began);
    QCOMPARE(finishedBy, &check);
    QCOMPARE(feature, nullptr);
    QCOMPARE(finished.size(), 6);
    QCOMPARE(finished[1].toStringList(), (QStringList{"Faster", "Smaller"}));
    QCOMPARE(finished[2].toString(), "https://example.org/download");
    QCOMPARE(finished[3].toInt(), 200);
    QCOMPARE(finished[4].toString(), "https://example.org/blog");
    QCOMPARE(finished[5].toBool(), false);
    // After a newer reply, the check's own `CurBuild` is 200, not the 100 it started with.
    QCOMPARE(check.CurBuild(), 200);

    // The reply is handed on as a file of its own, for the user only.
    const QFileInfo saved(finished[0].toString());
    QCOMPARE(saved.absolutePath(), QDir(replies.path()).absolutePath());
    // The saved reply sits directly in the given folder under a name of eight lowercase letters
    // followed by ".ini".
    QVERIFY2(QRegularExpression("^[a-z]{8}\\.ini$").match(saved.fileName()).hasMatch(),
             qPrintable(saved.fileName()));
    // Neither the group nor others may read the saved file.
    QCOMPARE(saved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QFile file(saved.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the reply byte for byte, not a re-written form of it.
    QCOMPARE(file.readAll(), reply);
}

void TestUpdateCheck::replyGoesWithTheCheckUnlessKept_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("left"); // saved replies in the folder once the check is gone
    // A saved reply outlives the check only if a finish handler called `KeepReply`. A reply with
    // the program's own build 100 is never saved, so nothing is left even when kept.
    QTest::newRow("newer build, kept") << 200 << true << 1;
    QTest::newRow("newer build, nobody took it") << 200 << false << 0;
    QTest::newRow("own build saves nothing") << 100 << true << 0;
}

void TestUpdateCheck::replyGoesWithTheCheckUnlessKept()
{
    QFETCH(int, build);
    QFETCH(bool, kept);
    QFETCH(int, left);
    TCannedHttpServer server;
    QVERIFY(server.isListening());
    server.Replies = {{"/software_update/",
                       HttpReply(R"({"stopped":0,"build":)" + QByteArray::number(build) +
                                 R"(,"forceupdate":0,"blog_url":"","url":"","update_info":""})")}};
    QTemporaryDir replies;
    QVERIFY(replies.isValid());
    {
        TCheckUpdate check(100, UpdateCheckUrl(QString::fromLatin1(server.Url()), false));
        check.SetReplyFolder(replies.path());
        if (kept)
            connect(
                &check, &TCheckUpdate::OnFinish, &check,
                [](TCheckUpdate* sender) { sender->KeepReply(); }, Qt::DirectConnection);
        QCOMPARE(RunUpdateCheck(check).Build, build);
    }
    QCOMPARE(QDir(replies.path()).entryList(QDir::Files).size(), left);
}

void TestUpdateCheck::redirectStaysWithService_data()
{
    QTest::addColumn<QByteArray>("target"); // %port: the service's, %other: another server's
    QTest::addColumn<bool>("followed");
    // A redirect is followed only when it keeps the scheme, the host as written and the port. A
    // bare path is taken against the service itself.
    QTest::newRow("same host and port")
        << QByteArray("http://127.0.0.1:%port/moved/getinfo") << true;
    QTest::newRow("path only") << QByteArray("/moved/getinfo") << true;
    QTest::newRow("another port") << QByteArray("http://127.0.0.1:%other/getinfo") << false;
    QTest::newRow("another loopback address")
        << QByteArray("http://127.0.0.2:%other/getinfo") << false;
    // "localhost" reaches the same server but is refused, so the host is compared as written, not
    // by where it leads.
    QTest::newRow("same server by another name")
        << QByteArray("http://localhost:%port/moved/getinfo") << false;
    // Changing the scheme to https is refused even on the same port.
    QTest::newRow("https on the same port")
        << QByteArray("https://127.0.0.1:%port/moved/getinfo") << false;
}

void TestUpdateCheck::redirectStaysWithService()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, followed);
    const QByteArray reply = R"({"stopped":0,"build":200,"forceupdate":0,"blog_url":"",
        "url":"https://example.org/download","update_info":""})";
    TCannedHttpServer service;
    // Listens on every loopback address, so a redirect to 127.0.0.2 would reach it.
    TCannedServer<QTcpServer> elsewhere;
    QVERIFY(service.isListening());
    QVERIFY(elsewhere.listen(QHostAddress::Any));
    elsewhere.Replies = {{"/", HttpReply(reply)}};
    // Puts the real ports in place of the markers. For example, "%port" becomes the service's
    // listening port.
    target.replace("%port", QByteArray::number(service.serverPort()))
        .replace("%other", QByteArray::number(elsewhere.serverPort()));
    // The service answers the check with a redirect to the row's target. Its "/moved/" path
    // answers with the reply, so a followed redirect gets build 200.
    service.Replies = {{"/software_update/", HttpRedirect(target)}, {"/moved/", HttpReply(reply)}};
    QTemporaryDir replies;
    QVERIFY(replies.isValid());

    TCheckUpdate check(100, UpdateCheckUrl(QString::fromLatin1(service.Url()), false));
    check.SetReplyFolder(replies.path());
    // When a redirect is refused, the check ends with its own build 100 and no wait on a second
    // server.
    check.SetTimeoutMs(5000);
    const TCheckReport report = RunUpdateCheck(check);
    // Followed: build 200 and two requests to the service, the check and the moved path. Refused:
    // build 100 and only the first request.
    QCOMPARE(report.Build, followed ? 200 : 100);
    QCOMPARE(service.Requests.size(), followed ? 2 : 1);
    QVERIFY(elsewhere.Requests.isEmpty());
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
