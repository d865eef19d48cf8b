// The window's start-up with the online services: without hosts not a single connection is
// made; with an update service the schedule decides, and a newer build is offered.
#include "app/FrmTSCMain.h"
#include "FixtureTree.h"
#include "TestEnvironment.h"
#include "../online/CannedHttpServer.h"

#include <QNetworkProxy>
#include <QtTest>

namespace {

class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;

    QStringList Shown;
    int Answer = 6; // Yes
    QStringList Opened;

    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Shown.append(text);
        return Answer;
    }

protected:
    bool OpenLink(const QString& address) override
    {
        Opened.append(address);
        return true;
    }
};

// Takes every connection the program opens through the network stack, for counting.
class TConnectionCounter : public QTcpServer
{
public:
    TConnectionCounter()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++Connections;
                socket->abort();
            }
        });
    }
    int Connections = 0;
};

} // namespace

class TestOnlineStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noHostsNoConnection();
    void updateCheck_data();
    void updateCheck();
};

void TestOnlineStartup::initTestCase()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-bus").toUtf8());
}

void TestOnlineStartup::noHostsNoConnection()
{
    // Every request of the program, to any host, would reach the counter as its proxy.
    TConnectionCounter counter;
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), counter.serverPort()));
    TFixtureTree tree;
    tree.MakeFolder("exe");
    tree.MakeFolder("config");
    {
        TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.Path("config") + "/"));
        window.show();
        // The start-up tick has run its checks: the schedule has moved on.
        QTRY_VERIFY(window.Config().LastUpdate > 0);
        QTest::qWait(300);
        QVERIFY(window.Shown.isEmpty());
    }
    QTest::qWait(100);
    QCOMPARE(counter.Connections, 0);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestOnlineStartup::updateCheck_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<double>("daysSinceLastCheck");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::newRow("newer build, Yes opens the page") << 5 << 2.0 << 6 << true << true;
    QTest::newRow("newer build, No") << 5 << 2.0 << 7 << true << false;
    QTest::newRow("own build") << 0 << 2.0 << 6 << false << false;
    QTest::newRow("checked today") << 5 << 0.5 << 6 << false << false;
}

void TestOnlineStartup::updateCheck()
{
    QFETCH(int, build);
    QFETCH(double, daysSinceLastCheck);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    TCannedHttpServer server;
    const QByteArray page = server.Url("/download");
    server.Replies = {{"/software_update/getinfo.php?p_id=2",
                       HttpReply(R"({"stopped":0,"build":)" + QByteArray::number(build) +
                                 R"(,"forceupdate":0,"blog_url":"","url":")" + page +
                                 R"(","update_info":"notes"})")}};
    TFixtureTree tree;
    tree.MakeFolder("config");
    // A portable copy: the settings beside the program, daily checks.
    const double lastCheck = NowLocalDateTime() - daysSinceLastCheck;
    tree.Write("exe/Config.ini", QStringLiteral("[General]\nAutoUpdate=0\nLastUpdate=%1\n"
                                                "[Online]\nUpdateHost=%2\n")
                                     .arg(lastCheck, 0, 'f', 6)
                                     .arg(QString::fromLatin1(server.Url()))
                                     .toUtf8());
    TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.Path("config") + "/"));
    window.Answer = answer;
    window.show();
    if (asked) {
        QTRY_COMPARE(window.Shown.size(), 1);
        QCOMPARE(window.Shown.constFirst(),
                 "A new version is found. Do you want an upgrade now?");
    } else {
        QTest::qWait(500);
        QVERIFY(window.Shown.isEmpty());
    }
    QCOMPARE(window.Opened, opened ? QStringList{QString::fromLatin1(page)} : QStringList{});
    QCOMPARE(server.Requests.size(), daysSinceLastCheck >= 1 ? 1 : 0);
}

QTEST_MAIN(TestOnlineStartup)
#include "tst_onlinestartup.moc"
