// The window's start-up with the online services: without hosts not a single connection is
// made; with an update service the schedule decides, and a newer build is offered; unread
// answers of the support site mark its command until the support window shows them.
#include "../online/CannedHttpServer.h"
#include "app/FrmTSCMain.h"
#include "app/MainRibbon.h"
#include "app/RibbonIcons.h"
#include "FixtureTree.h"
#include "online/SupportCenter.h"
#include "ribbon/CommandTable.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonCommandIds.h"
#include "TestEnvironment.h"

#include <QNetworkProxy>
#include <QtTest>

namespace {

// Stands in for the main window with recorders instead of dialogs, the newsletter, the support
// window and the browser. Each test reads what would have been shown or opened, and ShowMessageDlg
// returns Answer in place of a user's choice.
class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;

    // Each message text passed to ShowMessageDlg, in order. The tests check its size and its first
    // text.
    QStringList Shown;
    // Returned for every message. updateCheck sets it from the row's answer column before show(),
    // so the first question already gets it.
    int Answer = 6; // Yes
    // Every address passed to OpenLink. updateCheck expects the download page here only in the row
    // whose answer opens it.
    QStringList Opened;
    QList<TNewsInfo> ShownNews;

    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Shown.append(text);
        return Answer;
    }

    QList<int> SupportShownWith; // the unread answers when the support window was asked for

protected:
    void ShowNewsletter(const TNewsInfo& item) override { ShownNews.append(item); }
    // The ids are copied before ClearMessages, so SupportShownWith still holds what was unread
    // after the client has none left. That clearing is what lets SupportMarked turn false in
    // unreadAnswersMarkTheSupportCommand.
    bool ShowSupportWindow(TFrmPellSupport& client) override
    {
        SupportShownWith = client.MessageIds();
        client.ClearMessages();
        return true;
    }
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
    // Listens on a free localhost port, and serverPort() then gives the port used as the proxy.
    // Each accepted socket is counted and aborted at once, so no request ever gets an answer.
    TConnectionCounter()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Drains every queued connection on each signal, because one signal can stand for
            // several waiting sockets.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++Connections;
                socket->abort();
            }
        });
    }
    int Connections = 0;
};

// A portable copy: the settings beside the program, from `ini`, which names `server`'s address
// where it says %1.
TConfigEnvironment PortableCopy(const TFixtureTree& tree, const QString& ini,
                                const TCannedHttpServer& server)
{
    tree.MakeFolder("config");
    // ini.arg puts the canned server's URL in place of %1, so "UpdateHost=%1" names that server.
    // Both folders are passed with a trailing slash.
    tree.Write("exe/Config.ini", ini.arg(QString::fromLatin1(server.Url())).toUtf8());
    return TestEnvironment(tree.Path("exe") + "/", tree.Path("config") + "/");
}

} // namespace

class TestOnlineStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noHostsNoConnection();
    void updateCheck_data();
    void updateCheck();
    void unreadNewsBringsUpItsTab();
    void unreadAnswersMarkTheSupportCommand();
};

void TestOnlineStartup::initTestCase()
{
    // Static, so the folder outlives this function and stays for every test function. HOME and the
    // XDG folders point into it, so settings and data written by the windows land there. The D-Bus
    // address names a socket in that folder where nothing listens.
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
    // The application proxy is the counter, so any request made through the default proxy becomes
    // one counted connection.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), counter.serverPort()));
    TFixtureTree tree;
    tree.MakeFolder("exe");
    tree.MakeFolder("config");
    {
        // The window lives in an inner scope, so it is destroyed before counting. The wait after
        // the scope lets late connections arrive.
        TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.Path("config") + "/"));
        window.show();
        // The start-up tick has run its checks: the schedule has moved on.
        QTRY_VERIFY(window.Config().LastUpdate > 0);
        // Gives any check started by the tick time to answer before asserting that no message
        // came.
        QTest::qWait(300);
        QVERIFY(window.Shown.isEmpty());
        QVERIFY(!window.PellSupport());
    }
    QTest::qWait(100);
    QCOMPARE(counter.Connections, 0);
    // Reset, so later test functions do not route their requests to a counter that is destroyed
    // when this function returns.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestOnlineStartup::updateCheck_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<double>("daysSinceLastCheck");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    // With 2.0 days since the last check the update service is asked; with 0.5 it is not, per the
    // request count at the end of updateCheck. The rows name 6 as the answer that opens the page
    // and 7 as the answer that does not.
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
    // The canned reply carries the row's build and the download page's URL. The page is compared
    // with Opened later.
    server.Replies = {{"/software_update/getinfo.php?p_id=2",
                       HttpReply(R"({"stopped":0,"build":)" + QByteArray::number(build) +
                                 R"(,"forceupdate":0,"blog_url":"","url":")" + page +
                                 R"(","update_info":"notes"})")}};
    TFixtureTree tree;
    // Where the check saves the reply it hands on; nothing may be left there afterwards.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    // TMPDIR points at a fresh folder, and the guard restores or unsets it even when a check
    // returns early. The final check then finds that folder empty.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restoreTemporary = qScopeGuard([&] {
        if (hadTemporary)
            qputenv("TMPDIR", oldTemporary);
        else
            qunsetenv("TMPDIR");
    });
    // Daily checks.
    const double lastCheck = NowLocalDateTime() - daysSinceLastCheck;
    // LastUpdate is written with six decimals to keep the fraction of a day. For example, 2.0 days
    // gives NowLocalDateTime() minus 2.
    TTestWindow window(
        PortableCopy(tree,
                     "[General]\nAutoUpdate=0\nLastUpdate=" + QString::number(lastCheck, 'f', 6) +
                         "\n[Online]\nUpdateHost=%1\n",
                     server));
    window.Answer = answer;
    window.show();
    if (asked) {
        // Waits for exactly one question; a second question would fail the comparison.
        QTRY_COMPARE(window.Shown.size(), 1);
        QCOMPARE(window.Shown.constFirst(), "A new version is found. Do you want an upgrade now?");
    } else {
        QTest::qWait(500);
        QVERIFY(window.Shown.isEmpty());
    }
    QCOMPARE(window.Opened, opened ? QStringList{QString::fromLatin1(page)} : QStringList{});
    // The news check asks too; the update service only when due.
    const auto updateRequests = std::count_if(
        server.Requests.begin(), server.Requests.end(),
        [](const QByteArray& request) { return request.contains("/software_update/"); });
    QCOMPARE(updateRequests, daysSinceLastCheck >= 1 ? 1 : 0);
    QVERIFY(QDir(temporary.path()).isEmpty());
}

void TestOnlineStartup::unreadNewsBringsUpItsTab()
{
    TCannedHttpServer server;
    const QByteArray page = server.Url("/news/7");
    // The reply lists news 7 and 5. MSGIDs=,5 marks 5 as read, so only 7 is unread.
    server.Replies = {{"/messages/index.php?to=checknews&pid=8",
                       HttpReply(R"({"servertime":"2026-01-01","news":[{"id":7,"type":1,)"
                                 R"("title":"Seven","url":")" +
                                 page +
                                 R"(","FormWidth":0,)"
                                 R"("FormHeight":0,"expired":"2099-01-01","lang":"","color":0},)"
                                 R"({"id":5,"type":1,"title":"Read","url":")" +
                                 page +
                                 R"(","FormWidth":0,"FormHeight":0,"expired":"2099-01-01",)"
                                 R"("lang":"","color":0}]})")}};
    TFixtureTree tree;
    TTestWindow window(PortableCopy(
        tree, QStringLiteral("[General]\nAutoUpdate=3\nMSGIDs=,5\n[Online]\nUpdateHost=%1\n"),
        server));
    window.show();
    // Waits, because the news check answers asynchronously after show().
    QTRY_VERIFY(window.Ribbon()->IsPageVisible("TabMsg"));
    QCOMPARE(window.RibbonExecute(RibbonIds::Cmd_News), drDone);
    QCOMPARE(window.ShownNews.size(), 1);
    QCOMPARE(window.ShownNews.constFirst().id, 7);
    QCOMPARE(window.ShownNews.constFirst().url, QString::fromLatin1(page));
    // Showing item 7 appends ",7" to ",5", giving ",5,7". The second command then finds nothing
    // unread.
    QCOMPARE(window.Config().MsgIds, ",5,7");
    // Read now: the command says there is nothing new.
    QCOMPARE(window.RibbonExecute(RibbonIds::Cmd_News), drDone);
    QCOMPARE(window.ShownNews.size(), 1);
    QCOMPARE(window.Shown, QStringList{"You have no unread message."});
}

void TestOnlineStartup::unreadAnswersMarkTheSupportCommand()
{
    TCannedHttpServer server;
    // Only SupportHost is set, and the reply lists unread answers 3 and 4.
    server.Replies = {{"/pellworks_feedback/index.php?to=fetch-unread-message&guid=",
                       HttpReply(R"([{"id":3},{"id":4}])")}};
    TFixtureTree tree;
    TTestWindow window(PortableCopy(
        tree, QStringLiteral("[General]\nAutoUpdate=3\n[Online]\nSupportHost=%1\n"), server));
    window.show();
    QVERIFY(window.RibbonCommandUsable(RibbonIds::Cmd_support));
    auto* button = window.Ribbon()->Control<QAbstractButton>("Cmd_support");
    QVERIFY(button);
    // Taken right after show() with no event processing in between, so the reply cannot yet have
    // marked the command.
    const QImage plain = button->icon().pixmap(32).toImage();
    QTRY_VERIFY(window.SupportMarked());
    QCOMPARE(button->icon().pixmap(32).toImage(), SupportUnreadIcon().pixmap(32).toImage());
    QVERIFY(button->icon().pixmap(32).toImage() != plain);
    // The request names this installation.
    QCOMPARE(server.Requests.size(), 1);
    QVERIFY(
        server.Requests.constFirst().contains(QUrl::toPercentEncoding(window.Config().SetupGUID)));

    // The window shows both answers; then nothing is unread and the mark goes.
    QCOMPARE(window.RibbonExecute(RibbonIds::Cmd_support), drDone);
    QCOMPARE(window.SupportShownWith, (QList<int>{3, 4}));
    QVERIFY(!window.SupportMarked());
    QCOMPARE(button->icon().pixmap(32).toImage(), plain);
}

QTEST_MAIN(TestOnlineStartup)
#include "tst_onlinestartup.moc"
