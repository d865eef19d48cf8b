// The web windows as the program reaches them: from libtwinscout-web.so beside it, loaded on
// the first window, or a translated reason when the library is not there.
#include "../online/CannedHttpServer.h"
#include "config/LanguageTables.h"
#include "online/SupportCenter.h"
#include "online/WebWindows.h"

#include <QDir>
#include <QtTest>
#include <QWidget>

class TestWebWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void supportWindowFromLibrary();
    void missingLibrarySaysSo();
};

void TestWebWindows::supportWindowFromLibrary()
{
    // Not loaded before the first window asks for it.
    const QString built = WebLibraryCandidates().value(0);
    QVERIFY(QFileInfo::exists(built));
    QVERIFY(!QLibrary(built).isLoaded());

    TCannedHttpServer server;
    const QByteArray page = "<html><head><title>Support</title></head></html>";
    server.Replies = {
        {"/site/index.php?to=", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                    QByteArray::number(page.size()) +
                                    "\r\nConnection: close\r\n\r\n" + page}};
    TFrmPellSupport client(QString::fromLatin1(server.Url("/site/index.php")),
                           QStringLiteral("{GUID-7}"), kSupportProduct, QStringLiteral("3.1"),
                           true);
    QString why;
    TWebWindows* windows = LoadWebWindows(WebLibraryCandidates(), &why);
    QVERIFY2(windows, qPrintable(why));
    QVERIFY(QLibrary(built).isLoaded());

    QPointer<QWidget> form;
    QVERIFY(windows->ShowSupportForm(client, form, nullptr, QStringLiteral("Support Center")));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), "Support Center");
    // The library's window asks the program's client for the site's first page, and loads it.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(server.Requests.begin(), server.Requests.end(),
                                         [](const QByteArray& request) {
                                             return request.startsWith("GET /site/index.php?to=");
                                         }),
                             20000);

    // Asked again, the same window.
    QPointer<QWidget> same = form;
    form->hide();
    QVERIFY(windows->ShowSupportForm(client, form, nullptr, QString()));
    QCOMPARE(form, same);
    delete form;
}

void TestWebWindows::missingLibrarySaysSo()
{
    const QString nowhere = QDir::tempPath() + "/no-such-folder/libtwinscout-web.so";
    QString why;
    QVERIFY(!LoadWebWindows({nowhere}, &why));
    QCOMPARE(why, Translate("Message", "WebLibraryMissing",
                            "the program's part that shows web pages (libtwinscout-web.so) is "
                            "missing"));
}

QTEST_MAIN(TestWebWindows)
#include "tst_webwindows.moc"
