// The newsletter window: its size and caption colour as the news item asks, its page loaded,
// new windows handed to the browser while the page stays, and only web addresses loaded.
#include "online/CaptionBar.h"
#include "online/FrmUpdate.h"
#include "online/WebEngineStart.h"
#include "../online/CannedHttpServer.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Builds a complete raw HTTP/1.1 200 reply for the canned server. Content-Length is the body's
// size in bytes, and Connection: close ends each exchange after one reply.
QByteArray HtmlReply(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Renders the caption bar and samples one pixel, centred across it and two pixels from its top.
// findChild takes the first TCaptionBar found under the window.
QColor CaptionColorOf(Tfrmupdate& window)
{
    auto* caption = window.findChild<TCaptionBar*>();
    return caption->grab().toImage().pixelColor(caption->width() / 2, 2);
}

} // namespace

class TestFrmUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndColor_data();
    void sizeAndColor();
    void pageLoadsAndNewWindowsGoToTheBrowser();
    void engineStartIsCheckedFirst_data();
    void engineStartIsCheckedFirst();
};

void TestFrmUpdate::sizeAndColor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("color");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QColor>("caption");
    // A zero width and a zero colour keep the design values: 490 by 242 even though a height of
    // 400 is asked, and the design blue caption.
    QTest::newRow("design size, blue") << 0 << 400 << 0 << QSize(490, 242) << QColor(43, 130, 213);
    // Both asked sizes are used as they stand. The colour int 0x0000FF paints a pure red caption,
    // so its low byte carries red.
    QTest::newRow("asked size, red") << 600 << 400 << 0x0000FF << QSize(600, 400)
                                     << QColor(255, 0, 0);
}

void TestFrmUpdate::sizeAndColor()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, color);
    QFETCH(QSize, client);
    QFETCH(QColor, caption);
    Tfrmupdate window;
    window.Setup("Spring news", "about:blank", width, height, color);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.View()->size(), client);
    QCOMPARE(window.Title(), "Spring news");
    QCOMPARE(CaptionColorOf(window), caption);
}

// The browser hook is replaced by a lambda that records each address and reports success, so no
// outside browser opens and the handed addresses can be compared.
void TestFrmUpdate::pageLoadsAndNewWindowsGoToTheBrowser()
{
    TCannedHttpServer server;
    const QByteArray other = server.Url("/other");
    server.Replies = {{"/news/1", HtmlReply("<html><head><title>News one</title></head>"
                                            "<body>Hello</body></html>")}};
    Tfrmupdate window;
    QStringList opened;
    window.OpenUrl = [&opened](const QString& url) {
        opened.append(url);
        return true;
    };
    window.Setup("News", QString::fromLatin1(server.Url("/news/1")), 0, 0, 0);
    window.show();
    window.LoadNews();
    QTRY_COMPARE_WITH_TIMEOUT(window.View()->title(), "News one", 20000);

    // A script's new window: the browser gets its address, the window keeps its page.
    window.View()->page()->runJavaScript("window.open('" + QString::fromLatin1(other) + "')");
    QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{QString::fromLatin1(other)}, 10000);
    QCOMPARE(window.View()->url().path(), "/news/1");

    // No address but a web one is loaded, in the window or through it.
    window.View()->page()->runJavaScript("location.href = 'file:///etc/passwd'");
    window.View()->page()->runJavaScript("window.open('file:///etc/passwd')");
    // Here the expected outcome is that nothing happens, so there is nothing to poll. A fixed
    // half-second wait gives both scripts time to act before the path and the count are checked
    // again.
    QTest::qWait(500);
    QCOMPARE(window.View()->url().path(), "/news/1");
    QCOMPARE(opened.size(), 1);
}

void TestFrmUpdate::engineStartIsCheckedFirst_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("disableSandbox");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("helper");
    QTest::addColumn<bool>("starts");
    QTest::newRow("a user") << false << QByteArray() << QByteArray() << true << true;
    // As root the engine may start only when the sandbox is turned off, either by the variable set
    // to 1 or by the --no-sandbox flag. A missing helper stops it even for an ordinary user.
    QTest::newRow("root") << true << QByteArray() << QByteArray() << true << false;
    QTest::newRow("root, sandbox off") << true << QByteArray("1") << QByteArray() << true << true;
    QTest::newRow("root, flag") << true << QByteArray() << QByteArray("--no-sandbox") << true
                                << true;
    QTest::newRow("no helper") << false << QByteArray() << QByteArray() << false << false;
}

void TestFrmUpdate::engineStartIsCheckedFirst()
{
    QFETCH(bool, root);
    QFETCH(QByteArray, disableSandbox);
    QFETCH(QByteArray, flags);
    QFETCH(bool, helper);
    QFETCH(bool, starts);
    QString why;
    QCOMPARE(WebEngineCanStart(root, disableSandbox, flags, helper, &why), starts);
    // The reason is filled exactly when the engine may not start.
    QCOMPARE(why.isEmpty(), starts);
    // This very process runs pages (the tests above), so it must say so of itself.
    QVERIFY(WebEngineCanStart());
}

QTEST_MAIN(TestFrmUpdate)
#include "tst_frmupdate.moc"
