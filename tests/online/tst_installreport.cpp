// The install report against a local HTTP server: address, form, headers, and silence on
// failure or without a host.
#include "CannedHttpServer.h"
#include "online/InstallReport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Answers one request with 200 and keeps what it received.
class TOneShotServer : public QTcpServer
{
public:
    QByteArray Request;

    TOneShotServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                Request += socket->readAll();
                const qsizetype headerEnd = Request.indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const qsizetype lengthAt = Request.toLower().indexOf("content-length:");
                const int length =
                    lengthAt < 0
                        ? 0
                        : Request
                              .mid(lengthAt + 15, Request.indexOf("\r\n", lengthAt) - lengthAt - 15)
                              .trimmed()
                              .toInt();
                if (Request.size() >= headerEnd + 4 + length)
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            });
        });
    }
};

} // namespace

class TestInstallReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data();
    void addresses();
    void postsTheFormOnce();
    void failureIsSilent();
    void redirectElsewhereIsNotFollowed();
    void noHostNoReport();
};

void TestInstallReport::addresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("url");
    QTest::newRow("bare host gets TLS")
        << "stats.example.org"
        << "https://stats.example.org/index.php?r=install-record/add-record";
    QTest::newRow("explicit scheme kept")
        << "http://127.0.0.1:8080/"
        << "http://127.0.0.1:8080/index.php?r=install-record/add-record";
    QTest::newRow("no host") << "  "
                             << "";
}

void TestInstallReport::addresses()
{
    QFETCH(QString, host);
    QFETCH(QString, url);
    QCOMPARE(InstallReportUrl(host), url);
}

void TestInstallReport::postsTheFormOnce()
{
    TOneShotServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    TSetupPostThread thread(InstallReportUrl(host), "9", "1.2.3.45",
                            "{0A1B2C3D-0000-1111-2222-333344445555}", true);
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 15000);
    QVERIFY(!thread.FIsError);
    const QByteArray& request = server.Request;
    QVERIFY2(request.startsWith("POST /index.php?r=install-record/add-record HTTP/1.1\r\n"),
             request.constData());
    QVERIFY(request.contains(
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)\r\n"));
    QVERIFY(request.contains("Content-Type: application/x-www-form-urlencoded"));
    QVERIFY(request.endsWith(
        "\r\n\r\nversion=1.2.3.45&pid=9&guid=%7B0A1B2C3D-0000-1111-2222-333344445555%7D&first=1"));
}

void TestInstallReport::failureIsSilent()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there any more
    TSetupPostThread thread(InstallReportUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "9",
                            "1.0.0.0", "{G}", false);
    thread.start();
    QVERIFY(thread.wait(15000));
    QVERIFY(thread.FIsError);
}

void TestInstallReport::redirectElsewhereIsNotFollowed()
{
    TCannedHttpServer service;
    TCannedHttpServer elsewhere;
    QVERIFY(service.isListening());
    QVERIFY(elsewhere.isListening());
    elsewhere.Replies = {{"/", HttpReply("ok")}};
    // 307 keeps the method and the form: followed, it would post them to the other server.
    service.Replies = {{"/index.php", HttpReply({}, "307 Temporary Redirect",
                                                "Location: " + elsewhere.Url("/add") + "\r\n")}};
    TSetupPostThread thread(InstallReportUrl(QString::fromLatin1(service.Url())), "9", "1.0.0.0",
                            "{G}", false);
    thread.start();
    WaitServing(thread);
    QCOMPARE(service.Requests.size(), 1);
    QVERIFY(elsewhere.Requests.isEmpty());
    QVERIFY(thread.FIsError);
}

void TestInstallReport::noHostNoReport()
{
    QCOMPARE(SendInstallReport(QString(), 9, "1.0.0.0", "{G}", true), nullptr);
}

QTEST_GUILESS_MAIN(TestInstallReport)
#include "tst_installreport.moc"
