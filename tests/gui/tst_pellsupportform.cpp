// The support window against a local site: the first page and the site's own links gain who
// asks, the page's pseudo-links upload a picture, an archive or a screen region, which the site
// receives and the page's scripts hear of, and one upload runs at a time.
#include "online/PellSupportForm.h"
#include "online/SupportCenter.h"
#include "FixtureTree.h"
#include "../online/CannedHttpServer.h"

#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

Q_DECLARE_METATYPE(TSupportAction)

namespace {

constexpr char kPage[] = "/pellworks_feedback/index.php?to=";
constexpr char kUpload[] = "/pellworks_feedback/index.php?to=upload-file";

// The site's page: its three pseudo-links, a link of its own, and the two script calls
// written down where the test can read them.
constexpr char kSitePage[] = R"(<html><head><title>Support</title><script>
var calls = [];
function uploadBegain(name, ext) { calls.push("begin " + name + " " + ext); }
function uploadCallback(name, answer) { calls.push("end " + name + " " + decodeURIComponent(answer)); }
</script></head><body>
<a id="screen" href="javascript:screenshot;">screen</a>
<a id="image" href="javascript:add-image;">image</a>
<a id="archive" href="javascript:add-file;">archive</a>
<a id="mine" href="index.php?to=MY-FEEDBACK">my questions</a>
</body></html>)";

QByteArray HtmlReply(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QString Evaluate(QWebEnginePage* page, const QString& script)
{
    QString result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("(no answer)");
    return result;
}

struct TSite
{
    TCannedHttpServer Server;
    TFrmPellSupport Client;
    explicit TSite(const QByteArray& uploadReply, const QByteArray& unread = "[]")
        : Client(QString::fromLatin1(Server.Url("/pellworks_feedback/index.php")),
                 QStringLiteral("{GUID-1}"), kSupportProduct, QStringLiteral("2.0 beta"), true)
    {
        Server.Replies = {{kUpload, uploadReply},
                          {"/pellworks_feedback/index.php?to=fetch-unread-message",
                           HttpReply(unread)},
                          {kPage, HtmlReply(kSitePage)}};
    }
    qsizetype Count(const QByteArray& start) const
    {
        return std::count_if(Server.Requests.begin(), Server.Requests.end(),
                             [&](const QByteArray& request) { return request.startsWith(start); });
    }
    qsizetype Uploads() const { return Count(QByteArray("POST ") + kUpload); }
};

// The support window, shown with its first page loaded.
bool ShowLoaded(TSite& site, QPointer<TPellSupportForm>& frm)
{
    if (!TPellSupportForm::ShowForm(site.Client, frm, nullptr, QStringLiteral("Support Center")))
        return false;
    const bool loaded = QTest::qWaitFor([&] { return frm->View()->title() == u"Support"; }, 20000);
    return loaded &&
           QTest::qWaitFor(
               [&] { return Evaluate(frm->View()->page(), "typeof calls") == u"object"; }, 5000);
}

void Click(TPellSupportForm& frm, const char* id)
{
    frm.View()->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()")
                                          .arg(QLatin1String(id)));
}

} // namespace

class TestPellSupportForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesGainWhoAsks();
    void uploadsReachSiteAndPage_data();
    void uploadsReachSiteAndPage();
    void oneUploadAtATime();
};

void TestPellSupportForm::pagesGainWhoAsks()
{
    TSite site(HttpReply("{}"), R"([{"id":42}])");
    QSignalSpy fetched(&site.Client, &TFrmPellSupport::UnreadFetched);
    QVERIFY(site.Client.GetMessage());
    QTRY_COMPARE(fetched.size(), 1);
    QCOMPARE(site.Client.GetMessageCount(), 1);

    QPointer<TPellSupportForm> frm;
    QVERIFY(ShowLoaded(site, frm));
    QCOMPARE(frm->size(), QSize(679, 450));
    QCOMPARE(frm->windowTitle(), "Support Center");
    // The one unread answer's page, asked for with who asks appended and never without.
    QCOMPARE(site.Count("GET /pellworks_feedback/index.php?to=question&id=42 "), 0);
    QCOMPARE(site.Count("GET /pellworks_feedback/index.php?to=question&id=42&guid=%7BGUID-1%7D"
                        "&product_id=17&version=2.0%20beta&system_info="),
             1);
    QVERIFY(frm->View()->url().toString().endsWith("&vip=1"));
    QCOMPARE(site.Client.GetMessageCount(), 0);

    // The site's own link to the list of questions, in any letter case, gains them too.
    Click(*frm, "mine");
    QTRY_COMPARE(site.Count("GET /pellworks_feedback/index.php?to=MY-FEEDBACK&guid=%7BGUID-1%7D"),
                 1);
    QCOMPARE(site.Count("GET /pellworks_feedback/index.php?to=MY-FEEDBACK "), 0);
    QTRY_VERIFY(frm->View()->url().toString().contains("to=MY-FEEDBACK&guid="));

    // A new window goes to the browser; no address but a web one loads here.
    QStringList opened;
    frm->OpenUrl = [&opened](const QString& url) {
        opened.append(url);
        return true;
    };
    const QString other = QString::fromLatin1(site.Server.Url("/elsewhere"));
    frm->View()->page()->runJavaScript("window.open('" + other + "')");
    QTRY_COMPARE(opened, QStringList{other});
    frm->View()->page()->runJavaScript("location.href = 'file:///etc/passwd'");
    QTest::qWait(300);
    QVERIFY(frm->View()->url().toString().contains("to=MY-FEEDBACK&guid="));

    // Shown again: the same window, its page kept.
    QPointer<TPellSupportForm> same = frm;
    frm->hide();
    QVERIFY(TPellSupportForm::ShowForm(site.Client, frm, nullptr, QString()));
    QCOMPARE(frm, same);
    QVERIFY(frm->isVisible());
    delete frm;
}

void TestPellSupportForm::uploadsReachSiteAndPage_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<TSupportAction>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("image") << QByteArray("image") << TSupportAction::UploadImage
                           << "my \"shot\".png" << QByteArray("image/png");
    QTest::newRow("archive") << QByteArray("archive") << TSupportAction::UploadArchive
                             << "logs.zip" << QByteArray("application/zip");
    QTest::newRow("screen region") << QByteArray("screen") << TSupportAction::CaptureScreen
                                   << QString() << QByteArray("image/png");
}

void TestPellSupportForm::uploadsReachSiteAndPage()
{
    QFETCH(QByteArray, link);
    QFETCH(TSupportAction, action);
    QFETCH(QString, file);
    QFETCH(QByteArray, contentType);
    const QByteArray answer = R"({"ok":1,"note":"a & b"})";
    TSite site(HttpReply(answer));
    QPointer<TPellSupportForm> frm;
    QVERIFY(ShowLoaded(site, frm));

    TFixtureTree tree;
    QList<TSupportAction> asked;
    frm->ChooseFile = [&](TSupportAction kind) {
        asked.append(kind);
        return tree.Write(file, QByteArray(1000, 'x'));
    };
    bool hiddenWhileCapturing = false;
    frm->CaptureScreen = [&](std::function<void(const QImage&)> done) {
        hiddenWhileCapturing = !frm->isVisible();
        QImage region(20, 10, QImage::Format_RGB32);
        region.fill(Qt::red);
        done(region);
    };
    QSignalSpy reported(frm.data(), &TPellSupportForm::UploadReported);
    Click(*frm, link.constData());
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 15000);

    const QString sent = reported.at(0).at(0).toString();
    if (action == TSupportAction::CaptureScreen) {
        QVERIFY(hiddenWhileCapturing);
        QVERIFY(frm->isVisible());
        QVERIFY(asked.isEmpty());
        QVERIFY(QFileInfo(sent).fileName().startsWith("pell"));
        QVERIFY(sent.endsWith(".png"));
        // The picture of the user's screen is not left behind.
        QVERIFY(!QFileInfo::exists(sent));
    } else {
        QCOMPARE(asked, QList<TSupportAction>{action});
    }
    QCOMPARE(site.Uploads(), 1);
    const QByteArray body = site.Server.Bodies.at(site.Server.Requests.indexOf(
        *std::find_if(site.Server.Requests.begin(), site.Server.Requests.end(),
                      [](const QByteArray& request) { return request.startsWith("POST"); })));
    const QString name = QFileInfo(sent).fileName();
    const QByteArray disposition = "name=\"file\"; filename=\"" + name.toUtf8().replace('"', '_');
    QVERIFY(body.contains(disposition));
    QVERIFY(body.contains(QByteArray("Content-Type: ").append(contentType)));
    QCOMPARE(reported.at(0).at(1).toString(), QString::fromLatin1(answer));
    // The page's scripts heard both ends, with the answer intact.
    const QString suffix = u'.' + QFileInfo(sent).suffix();
    QTRY_COMPARE(Evaluate(frm->View()->page(), "calls.join('|')"),
                 "begin " + name + " " + suffix + "|end " + name + " " + answer);
    // The page's later clicks reach the program too.
    Click(*frm, link.constData());
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 2, 15000);
    QCOMPARE(site.Uploads(), 2);
    delete frm;
}

void TestPellSupportForm::oneUploadAtATime()
{
    TSite site{QByteArray()}; // the site holds its answer to the upload
    QPointer<TPellSupportForm> frm;
    QVERIFY(ShowLoaded(site, frm));
    QStringList errors;
    frm->ShowError = [&](const QString& text) { errors.append(text); };
    TFixtureTree tree;

    // Larger than the site takes: refused before anything is sent.
    frm->UploadFile(tree.Write("big.zip", QByteArray(5242881, 'x')));
    QCOMPARE(errors, QStringList{"The file can't be larger than 5M"});
    QVERIFY(!frm->Uploading());

    frm->UploadFile(tree.Write("first.zip", QByteArray(5242880, 'x')));
    QTRY_COMPARE_WITH_TIMEOUT(site.Uploads(), 1, 15000);
    QVERIFY(frm->Uploading());
    // A second file or a screen region while the first is under way: nothing happens.
    frm->UploadFile(tree.Write("second.zip", QByteArray(10, 'x')));
    int captures = 0;
    frm->CaptureScreen = [&](std::function<void(const QImage&)> done) {
        ++captures;
        done({});
    };
    frm->RunAction(TSupportAction::CaptureScreen);
    QTest::qWait(400);
    QCOMPARE(captures, 0);
    QCOMPARE(site.Uploads(), 1);
    QCOMPARE(errors.size(), 1);

    QSignalSpy reported(frm.data(), &TPellSupportForm::UploadReported);
    QTRY_COMPARE(site.Server.Held.size(), 1);
    site.Server.Held.constFirst()->write(HttpReply(R"({"ok":1})"));
    site.Server.Held.constFirst()->disconnectFromHost();
    QTRY_COMPARE(reported.size(), 1);
    QVERIFY(reported.at(0).at(0).toString().endsWith("first.zip"));
    QVERIFY(!frm->Uploading());

    // A cancelled capture shows the window again and sends nothing.
    frm->RunAction(TSupportAction::CaptureScreen);
    QVERIFY(!frm->isVisible());
    QTRY_COMPARE(captures, 1);
    QVERIFY(frm->isVisible());
    QTest::qWait(200);
    QCOMPARE(site.Uploads(), 1);
    delete frm;
}

QTEST_MAIN(TestPellSupportForm)
#include "tst_pellsupportform.moc"
