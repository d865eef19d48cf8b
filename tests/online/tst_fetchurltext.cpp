// Fetching a service's reply from a local server: the body as UTF-8, redirects within http.
#include "CannedHttpServer.h"
#include "online/FetchUrlText.h"

#include <QtTest>

class TestFetchUrlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesUtf8Body_data();
    void fetchesUtf8Body();
};

void TestFetchUrlText::fetchesUtf8Body_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("direct") << QByteArray("/text");
    QTest::newRow("after a redirect") << QByteArray("/moved");
}

void TestFetchUrlText::fetchesUtf8Body()
{
    QFETCH(QByteArray, path);
    const QString text = QStringLiteral("Grüße, 新闻 ✓");
    TCannedHttpServer server;
    QVERIFY(server.isListening());
    // No charset in the reply: the text is UTF-8 whatever the server says.
    server.Replies = {{"/text", HttpReply(text.toUtf8())},
                      {"/moved", HttpRedirect(server.Url("/text"))}};
    const QString url = QString::fromLatin1(server.Url(path));
    QCOMPARE(OnWorkerThread([&] { return FetchUrlText(url, 10000); }), text);
    const QByteArray request = server.Requests.first();
    QVERIFY2(request.startsWith(QByteArray("GET " + path + " HTTP/1.1\r\n")), request.constData());
    QVERIFY(request.contains("\r\nAccept-Charset: utf-8"));
}

QTEST_GUILESS_MAIN(TestFetchUrlText)
#include "tst_fetchurltext.moc"
