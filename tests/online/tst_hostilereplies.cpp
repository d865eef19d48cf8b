// Replies a service must not be trusted with: each ends the update and news checks quietly, as
// a failed request does, with no update offered and no news item.
#include "CannedHttpServer.h"
#include "online/FetchUrlText.h"
#include "online/NewsCheck.h"
#include "online/UpdateCheck.h"
#include "UpdateCheckRun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kOwnBuild = 100;
// A silent server costs this three times in its row; local replies need far less.
constexpr int kShortTimeoutMs = 2500;

// Replies that would offer an update and a news item if they were let through.
const QByteArray kUpdate = "{\"stopped\":0,\"build\":200,\"forceupdate\":0,"
                           "\"blog_url\":\"https://example.org/blog\","
                           "\"url\":\"https://example.org/download\","
                           "\"update_info\":\"Faster\\nSmaller\"}";
const QByteArray kNews = "{\"servertime\":\"2026-01-10\",\"news\":[{\"id\":7,\"type\":1,"
                         "\"title\":\"Hello\",\"url\":\"https://example.org/news/7\","
                         "\"FormWidth\":0,\"FormHeight\":0,\"expired\":\"2099-12-31\","
                         "\"lang\":\"\",\"color\":0}]}";

QByteArray OverCap(const QByteArray& json)
{
    // Trailing blanks keep it valid JSON: only the size is wrong.
    return json + QByteArray(static_cast<qsizetype>(kFetchMaxBytes), ' ');
}

} // namespace

class TestHostileReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endQuietly_data();
    void endQuietly();
};

void TestHostileReplies::endQuietly_data()
{
    QTest::addColumn<QByteArray>("updateReply"); // empty: the server never answers
    QTest::addColumn<QByteArray>("newsReply");
    QTest::addColumn<bool>("refused");    // nothing listens on the port
    QTest::addColumn<bool>("fetchFails"); // the transport itself fails
    QTest::addColumn<bool>("quiet");

    QTest::newRow("well-formed replies offer both")
        << HttpReply(kUpdate) << HttpReply(kNews) << false << false << false;
    QTest::newRow("not JSON") << HttpReply("<html>busy</html>") << HttpReply("<html>busy</html>")
                              << false << false << true;
    QTest::newRow("JSON but not an object")
        << HttpReply("[200]") << HttpReply("[7]") << false << false << true;
    QTest::newRow("build as text, news not an array")
        << HttpReply(R"({"stopped":0,"build":"200","forceupdate":0,"blog_url":"",
                     "url":"https://example.org/download","update_info":""})")
        << HttpReply(R"({"servertime":"2026-01-10","news":{"id":7}})") << false << false << true;
    QTest::newRow("build missing, news id as text")
        << HttpReply(R"({"stopped":0,"forceupdate":0,"url":"https://example.org/download"})")
        << HttpReply(QByteArray(kNews).replace(R"("id":7)", R"("id":"7")")) << false << false
        << true;
    QTest::newRow("stopped as text, servertime missing")
        << HttpReply(QByteArray(kUpdate).replace(R"("stopped":0)", R"("stopped":"0")"))
        << HttpReply(QByteArray(kNews).replace(R"("servertime":"2026-01-10",)", "")) << false
        << false << true;
    QTest::newRow("over the size cap, length announced")
        << HttpReply(OverCap(kUpdate)) << HttpReply(OverCap(kNews)) << false << true << true;
    QTest::newRow("over the size cap, length not announced")
        << HttpReply(OverCap(kUpdate), "200 OK", {}, false)
        << HttpReply(OverCap(kNews), "200 OK", {}, false) << false << true << true;
    QTest::newRow("redirect to file://")
        << HttpRedirect("file:///etc/passwd") << HttpRedirect("file:///etc/passwd") << false << true
        << true;
    QTest::newRow("redirect to ftp://")
        << HttpRedirect("ftp://127.0.0.1/update.json") << HttpRedirect("ftp://127.0.0.1/news")
        << false << true << true;
    QTest::newRow("error status with a JSON body")
        << HttpReply(kUpdate, "500 Internal Server Error") << HttpReply(kNews, "404 Not Found")
        << false << true << true;
    QTest::newRow("never answers") << QByteArray() << QByteArray() << false << true << true;
    QTest::newRow("connection refused") << QByteArray() << QByteArray() << true << true << true;
}

void TestHostileReplies::endQuietly()
{
    QFETCH(QByteArray, updateReply);
    QFETCH(QByteArray, newsReply);
    QFETCH(bool, refused);
    QFETCH(bool, fetchFails);
    QFETCH(bool, quiet);

    TCannedHttpServer server;
    QVERIFY(server.isListening());
    server.Replies = {{"/software_update/", updateReply}, {"/messages/", newsReply}};
    const QString host = QString::fromLatin1(server.Url());
    if (refused)
        server.close();
    QTemporaryDir replies;
    QVERIFY(replies.isValid());

    const QString updateUrl = UpdateCheckUrl(host, false);
    if (fetchFails)
        QVERIFY(OnWorkerThread([&] { return FetchUrlText(updateUrl, kShortTimeoutMs); }).isEmpty());

    TCheckUpdate check(kOwnBuild, updateUrl);
    check.SetTimeoutMs(kShortTimeoutMs);
    check.SetReplyFolder(replies.path());
    const TCheckReport report = RunUpdateCheck(check);
    QCOMPARE(report.Build, quiet ? kOwnBuild : 200);
    if (quiet) {
        // Nothing of a broken reply is kept or handed on.
        QCOMPARE(report.InfoFile, QString());
        QVERIFY(QDir(replies.path()).isEmpty());
    }

    TGetNews news(TMessagePort(), host, kNewsProduct, QString(), QStringLiteral("EN|EN-US"));
    news.SetTimeoutMs(kShortTimeoutMs);
    news.start();
    WaitServing(news);
    QCOMPARE(news.GetFirstNews().id, quiet ? -1 : 7);
}

QTEST_GUILESS_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
