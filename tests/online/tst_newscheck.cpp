// The news check: which items of a reply count as unread, the worker against a local server
// telling the window, and the list of read ids staying short.
#include "CannedHttpServer.h"
#include "online/NewsCheck.h"

#include <QtTest>

namespace {

QString Item(int id, int type, const QString& expired, const QString& lang)
{
    return QStringLiteral(R"({"id":%1,"type":%2,"title":"T%1","url":"https://example.org/%1",)"
                          R"("FormWidth":0,"FormHeight":0,"expired":"%3","lang":"%4","color":0})")
        .arg(id)
        .arg(type)
        .arg(expired, lang);
}

QString Reply(const QString& serverTime, const QStringList& items)
{
    return QStringLiteral(R"({"servertime":"%1","news":[%2]})")
        .arg(serverTime, items.join(QLatin1Char(',')));
}

QList<int> Ids(const TNewsResult& news)
{
    QList<int> ids;
    for (const TNewsInfo& item : news)
        ids.append(item.id);
    return ids;
}

// Records what the news worker sends to the window.
class TWindowStandIn : public TMessageTarget
{
public:
    QList<TWindowMessage> Received;

protected:
    void WindowMessage(const TWindowMessage& message) override { Received.append(message); }
};

} // namespace

class TestNewsCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadItems_data();
    void unreadItems();
    void checksAgainstServer();
    void readIdsStayShort_data();
    void readIdsStayShort();
};

void TestNewsCheck::unreadItems_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("msgIds");
    QTest::addColumn<QList<int>>("shown");
    const QString day = QStringLiteral("2026-01-10");
    const QString later = QStringLiteral("2026-01-11");
    QTest::newRow("expiring on the server's day")
        << Reply(day, {Item(1, 1, day, "")}) << "" << QList<int>{1};
    QTest::newRow("expired the day before")
        << Reply(day, {Item(1, 1, "2026-01-09", "")}) << "" << QList<int>{};
    QTest::newRow("server time with a clock")
        << Reply("2026-01-10 08:30", {Item(1, 1, day, "")}) << "" << QList<int>{1};
    // Then the current moment, noon of that day, is later than the item's last day begins.
    QTest::newRow("unreadable server time")
        << Reply("soon", {Item(1, 1, later, ""), Item(2, 1, day, "")}) << "" << QList<int>{1};
    QTest::newRow("empty server time") << Reply("", {Item(1, 1, later, "")}) << "" << QList<int>{};
    QTest::newRow("languages of the language file, or all")
        << Reply(day, {Item(4, 1, day, "en-us"), Item(1, 1, day, "en"), Item(2, 1, day, "de"),
                       Item(3, 1, day, "")})
        << "" << QList<int>{4, 1, 3};
    QTest::newRow("type 0 never") << Reply(day, {Item(1, 0, day, ""), Item(2, 3, day, "")}) << ""
                                  << QList<int>{2};
    QTest::newRow("read ids hide whole ids only")
        << Reply(day, {Item(5, 1, day, ""), Item(12, 1, day, ""), Item(1, 1, day, ""),
                       Item(51, 1, day, "")})
        << ",5,12" << QList<int>{1, 51};
    QTest::newRow("only web pages")
        << Reply(day, {Item(1, 1, day, "").replace("https://example.org/1", "file:///etc/passwd"),
                       Item(2, 1, day, "").replace("https://example.org/2", "javascript:x()"),
                       Item(3, 1, day, "")})
        << "" << QList<int>{3};
    QTest::newRow("unreadable expiry skips the item")
        << Reply(day, {Item(1, 1, "2026-02-30", ""), Item(2, 1, day, "")}) << "" << QList<int>{2};
    QTest::newRow("wrong-typed key ends the walk")
        << Reply(day,
                 {Item(1, 1, day, ""), Item(2, 1, day, "").replace("\"type\":1", "\"type\":\"1\""),
                  Item(3, 1, day, "")})
        << "" << QList<int>{1};
    QTest::newRow("missing key ends the walk")
        << Reply(day, {Item(1, 1, day, ""), Item(2, 1, day, "").remove("\"title\":\"T2\","),
                       Item(3, 1, day, "")})
        << "" << QList<int>{1};
    QTest::newRow("not JSON") << "<html></html>"
                              << "" << QList<int>{};
}

void TestNewsCheck::unreadItems()
{
    QFETCH(QString, reply);
    QFETCH(QString, msgIds);
    QFETCH(QList<int>, shown);
    const QDateTime noon(QDate(2026, 1, 10), QTime(12, 0));
    QCOMPARE(Ids(ReadNewsReply(reply, msgIds, QStringLiteral("EN|EN-US"), noon)), shown);
}

void TestNewsCheck::checksAgainstServer()
{
    const QByteArray reply = R"({"servertime":"2026-01-10","news":[{"id":7,"type":2,
        "title":"Hello","url":"https://example.org/news/7","FormWidth":640,"FormHeight":480,
        "expired":"2099-12-31","lang":"EN","color":16711680}]})";
    TCannedHttpServer server;
    QVERIFY(server.isListening());
    server.Replies = {{"/messages/index.php?to=checknews&pid=8", HttpReply(reply)}};
    TWindowStandIn window;
    TGetNews news(window.Port(), QString::fromLatin1(server.Url()), kNewsProduct, ",3",
                  QStringLiteral("EN|EN-US"));
    news.start();
    WaitServing(news);

    QCOMPARE(window.Received.size(), 1);
    QCOMPARE(window.Received[0].Msg, kMsgNewsChecked);
    QCOMPARE(window.Received[0].WParam, reinterpret_cast<quintptr>(&news));
    QVERIFY(!news.Busy());
    const TNewsInfo first = news.GetFirstNews();
    QCOMPARE(first.id, 7);
    QCOMPARE(first.mtype, 2);
    QCOMPARE(first.title, "Hello");
    QCOMPARE(first.url, "https://example.org/news/7");
    QCOMPARE(first.width, 640);
    QCOMPARE(first.height, 480);
    QCOMPARE(first.expired, QDate(2099, 12, 31));
    QCOMPARE(first.langcode, "EN");
    QCOMPARE(first.color, 16711680);
}

void TestNewsCheck::readIdsStayShort_data()
{
    QTest::addColumn<QString>("msgIds");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("result");
    const QString ids62 = QStringLiteral(",100").repeated(62); // 248 characters
    QTest::newRow("first id") << "" << 12 << ",12";
    QTest::newRow("appended") << ",12" << 15 << ",12,15";
    QTest::newRow("just short enough") << ids62 << 10 << ids62 + ",10";
    QTest::newRow("at 256 the oldest goes") << ",100" + ids62 << 101 << ids62 + ",101";
    QTest::newRow("a long oldest id goes whole") << ",123456789" + ids62 << 7 << ids62 + ",7";
    QTest::newRow("several go") << ",1,2,3" + ids62 << 1000 << ",3" + ids62 + ",1000";
}

void TestNewsCheck::readIdsStayShort()
{
    QFETCH(QString, msgIds);
    QFETCH(int, id);
    QFETCH(QString, result);
    const QString appended = AppendReadNewsId(msgIds, id);
    QCOMPARE(appended, result);
    QVERIFY(appended.size() < 256);
}

QTEST_GUILESS_MAIN(TestNewsCheck)
#include "tst_newscheck.moc"
