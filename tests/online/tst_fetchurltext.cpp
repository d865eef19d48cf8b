// Fetching a service's reply from a local server: the body as UTF-8, redirects within http(s),
// the certificate checked, never down from https to http.
#include "CannedHttpServer.h"
#include "LocalTlsIdentity.h"
#include "online/FetchUrlText.h"

#include <QSslConfiguration>
#include <QtTest>

namespace {

const QString kText = QStringLiteral("Grüße, 新闻 ✓");

class TCannedHttpsServer : public TCannedServer<QSslServer>
{
public:
    TCannedHttpsServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(LocalTlsCertificate());
        tls.setPrivateKey(LocalTlsKey());
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(tls);
        listen(QHostAddress::LocalHost);
    }
};

// The test certificate is trusted while this lives, as a certificate of a known authority is.
class TTrustLocalCertificate
{
public:
    TTrustLocalCertificate() : fBefore(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = fBefore;
        trusting.addCaCertificate(LocalTlsCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TTrustLocalCertificate() { QSslConfiguration::setDefaultConfiguration(fBefore); }
    TTrustLocalCertificate(const TTrustLocalCertificate&) = delete;
    TTrustLocalCertificate& operator=(const TTrustLocalCertificate&) = delete;

private:
    QSslConfiguration fBefore;
};

} // namespace

class TestFetchUrlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesUtf8Body_data();
    void fetchesUtf8Body();
    void checksTls_data();
    void checksTls();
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
    TCannedHttpServer server;
    QVERIFY(server.isListening());
    // No charset in the reply: the text is UTF-8 whatever the server says.
    server.Replies = {{"/text", HttpReply(kText.toUtf8())},
                      {"/moved", HttpRedirect(server.Url("/text"))}};
    const QString url = QString::fromLatin1(server.Url(path));
    QCOMPARE(OnWorkerThread([&] { return FetchUrlText(url, 10000); }), kText);
    const QByteArray request = server.Requests.first();
    QVERIFY2(request.startsWith(QByteArray("GET " + path + " HTTP/1.1\r\n")), request.constData());
    QVERIFY(request.contains("\r\nAccept-Charset: utf-8"));
}

void TestFetchUrlText::checksTls_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("trusted certificate") << true << QByteArray("/text") << kText;
    QTest::newRow("redirect within https") << true << QByteArray("/moved") << kText;
    QTest::newRow("untrusted certificate") << false << QByteArray("/text") << QString();
    QTest::newRow("redirect down to http") << true << QByteArray("/down") << QString();
}

void TestFetchUrlText::checksTls()
{
    QFETCH(bool, trusted);
    QFETCH(QByteArray, path);
    QFETCH(QString, text);
    TCannedHttpServer plain;
    TCannedHttpsServer server;
    QVERIFY(plain.isListening());
    QVERIFY(server.isListening());
    plain.Replies = {{"/text", HttpReply(kText.toUtf8())}};
    server.Replies = {{"/text", HttpReply(kText.toUtf8())},
                      {"/moved", HttpRedirect(server.Url("/text"))},
                      {"/down", HttpRedirect(plain.Url("/text"))}};
    std::optional<TTrustLocalCertificate> trust;
    if (trusted)
        trust.emplace();
    const QString url = QString::fromLatin1(server.Url(path));
    QCOMPARE(OnWorkerThread([&] { return FetchUrlText(url, 10000); }), text);
    QVERIFY(plain.Requests.isEmpty());
}

QTEST_GUILESS_MAIN(TestFetchUrlText)
#include "tst_fetchurltext.moc"
