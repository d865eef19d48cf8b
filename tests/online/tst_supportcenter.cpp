// The support center without its window: the first page, which navigations gain the
// identification or call the program, the unread answers, and uploads as the site receives
// them.
#include "online/SupportCenter.h"
#include "online/SupportUpload.h"
#include "CannedHttpServer.h"
#include "FixtureTree.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

// Registers the enum with Qt's meta-type system, so that `addColumn<TSupportAction>` and `QFETCH`
// in the navigation rows can carry it.
Q_DECLARE_METATYPE(TSupportAction)

namespace {

// The site every pure function is asked about. Only addresses under it gain the identification, so
// the row on another host must stay a plain navigation.
const QString kSite = QStringLiteral("https://support.test/pellworks_feedback/index.php");

// The upload address on the local server.
QString UploadUrl(const TCannedHttpServer& server)
{
    // `server.Url` gives bytes for the local server's base. The path is the one the upload request
    // line must start with in `uploadReachesTheSiteAsFormPart`.
    return QString::fromLatin1(server.Url("/pellworks_feedback/index.php?to=upload-file"));
}

} // namespace

class TestSupportCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPage_data();
    void firstPage();
    void navigation_data();
    void navigation();
    void identificationStaysOneParameterEach();
    void unreadReplies_data();
    void unreadReplies();
    void unreadFetchAsksForTheInstall();
    void uploadSize_data();
    void uploadSize();
    void uploadReachesTheSiteAsFormPart();
    void failedUploadTellsThePage();
    void closingDoesNotWaitForTheSite();
    void scriptCallsKeepTheirArguments_data();
    void scriptCallsKeepTheirArguments();
};

// The first page depends only on how many unread answers there are. With none it is the home page,
// with exactly one it is that question, and with two or more it is the list of the user's own
// feedback.
void TestSupportCenter::firstPage_data()
{
    QTest::addColumn<QList<int>>("unread");
    QTest::addColumn<QString>("page");
    QTest::newRow("none") << QList<int>{} << kSite + "?to=home";
    QTest::newRow("one") << QList<int>{42} << kSite + "?to=question&id=42";
    QTest::newRow("several") << QList<int>{42, 43} << kSite + "?to=my-feedback";
}

void TestSupportCenter::firstPage()
{
    QFETCH(QList<int>, unread);
    QFETCH(QString, page);
    // For example, `{42}` gives `kSite + "?to=question&id=42"`, where the id is written as it
    // came.
    QCOMPARE(FirstSupportPage(kSite, unread), page);
}

void TestSupportCenter::navigation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<TSupportAction>("action");
    QTest::addColumn<QString>("target");
    const QString who = "&guid=G";
    QTest::newRow("question page gains who asks")
        << kSite + "?to=question&id=42" << TSupportAction::OpenIdentified
        << kSite + "?to=question&id=42" + who;
    // The page name is matched without regard to letter case, so "MY-Feedback" is identified like
    // "my-feedback".
    QTest::newRow("feedback in any case") << kSite + "?to=MY-Feedback"
                                          << TSupportAction::OpenIdentified
                                          << kSite + "?to=MY-Feedback" + who;
    QTest::newRow("new question") << kSite + "?to=write-question" << TSupportAction::OpenIdentified
                                  << kSite + "?to=write-question" + who;
    // An address that already has a guid is navigated as it is, so a second guid is never
    // appended.
    QTest::newRow("already identified") << kSite + "?to=my-feedback&guid=X"
                                        << TSupportAction::Navigate
                                        << kSite + "?to=my-feedback&guid=X";
    QTest::newRow("home") << kSite + "?to=home" << TSupportAction::Navigate << kSite + "?to=home";
    // The same query on a host other than the site stays a plain navigation, and no identification
    // is added.
    QTest::newRow("same query elsewhere")
        << "https://other.test/?to=question" << TSupportAction::Navigate
        << "https://other.test/?to=question";
    // The script pseudo-links are turned into actions with an empty `Url`, so nothing is navigated
    // for them.
    QTest::newRow("screen picture") << "javascript:screenshot;" << TSupportAction::CaptureScreen
                                    << QString();
    QTest::newRow("image") << "javascript:add-image;" << TSupportAction::UploadImage << QString();
    QTest::newRow("archive") << "javascript:add-file;" << TSupportAction::UploadArchive
                             << QString();
}

void TestSupportCenter::navigation()
{
    QFETCH(QString, url);
    QFETCH(TSupportAction, action);
    QFETCH(QString, target);
    const TSupportNavigation decision = FilterSupportNavigation(kSite, url, "&guid=G");
    QCOMPARE(decision.Action, action);
    QCOMPARE(decision.Url, target);
}

void TestSupportCenter::identificationStaysOneParameterEach()
{
    // Drops the first character, the separator the string begins with, so that `QUrlQuery` starts
    // at the first key.
    const QString query =
        IdentificationParameters("{A-1}", 17, "1.0 & more", "Debian GNU/Linux 12 (bookworm)", true);
    const QUrlQuery parsed(query.mid(1));
    // Exactly five items proves the "&" inside "1.0 & more" was encoded. Left raw, it would split
    // the version into "1.0 " and a sixth item " more".
    QCOMPARE(parsed.queryItems().size(), 5);
    QCOMPARE(parsed.queryItemValue("guid", QUrl::FullyDecoded), "{A-1}");
    QCOMPARE(parsed.queryItemValue("product_id"), "17");
    QCOMPARE(parsed.queryItemValue("version", QUrl::FullyDecoded), "1.0 & more");
    QCOMPARE(parsed.queryItemValue("system_info", QUrl::FullyDecoded),
             "Debian GNU/Linux 12 (bookworm)");
    // The boolean `true` is written as "1", and product id 17 as "17".
    QCOMPARE(parsed.queryItemValue("vip"), "1");
}

void TestSupportCenter::unreadReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QList<int>>("ids");
    // Ids come back in the order of the reply: 42 before 7.
    QTest::newRow("two") << R"([{"id":42},{"id":7}])" << QList<int>{42, 7};
    QTest::newRow("empty array") << "[]" << QList<int>{};
    QTest::newRow("object, not array") << R"({"id":42})" << QList<int>{};
    QTest::newRow("not JSON") << "<html>" << QList<int>{};
    // Reading stops at the first id that is not a number but keeps those before it: `[1,"2",3]`
    // gives `{1}`.
    QTest::newRow("id as text stops the list") << R"([{"id":1},{"id":"2"},{"id":3}])"
                                               << QList<int>{1};
    // 1.5 is not taken as an id, not even by rounding, so the list is empty.
    QTest::newRow("fraction") << R"([{"id":1.5}])" << QList<int>{};
    QTest::newRow("nothing") << "" << QList<int>{};
}

void TestSupportCenter::unreadReplies()
{
    QFETCH(QString, reply);
    QFETCH(QList<int>, ids);
    QCOMPARE(ParseUnreadMessages(reply), ids);
}

void TestSupportCenter::unreadFetchAsksForTheInstall()
{
    TCannedHttpServer server;
    server.Replies = {{"/pellworks_feedback/index.php?to=fetch-unread-message",
                       HttpReply(R"([{"id":42}])")}};
    const QString site = SupportSiteUrl(QString::fromLatin1(server.Url()));
    TFrmPellSupport support(site, "{A B}", kSupportProduct, "0.1.0", true);
    QSignalSpy fetched(&support, &TFrmPellSupport::UnreadFetched);
    QVERIFY(support.GetMessage(5000));
    QVERIFY(fetched.wait(10000));
    // The first argument of `UnreadFetched` is the count, 1 for `[{"id":42}]`.
    QCOMPARE(fetched.constFirst().constFirst().toInt(), 1);
    QCOMPARE(support.MessageIds(), QList<int>{42});
    QCOMPARE(server.Requests.size(), 1);
    // The guid is percent-encoded: "{A B}" becomes "%7BA%20B%7D". The space after it ends the
    // request target, so no other parameter follows the guid.
    QVERIFY(server.Requests.constFirst().startsWith(
        "GET /pellworks_feedback/index.php?to=fetch-unread-message&guid=%7BA%20B%7D "));

    // Without a site nothing is asked.
    TFrmPellSupport none(SupportSiteUrl(QString()), "{A B}", kSupportProduct, "0.1.0", true);
    QVERIFY(none.Site().isEmpty());
    QVERIFY(!none.GetMessage());
    QCOMPARE(none.GetMessageCount(), 0);
}

void TestSupportCenter::uploadSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("refusal");
    // 5242880 is 5 × 1024 × 1024, which is still accepted. One byte more is refused with the
    // message.
    QTest::newRow("at the limit") << qint64(5242880) << QString();
    QTest::newRow("a byte over") << qint64(5242881) << "The file can't be larger than 5M";
}

void TestSupportCenter::uploadSize()
{
    QFETCH(qint64, size);
    QFETCH(QString, refusal);
    TFixtureTree tree;
    QString why;
    const auto file = OpenUploadFile(tree.Write("a.zip", QByteArray(size, 'x')), &why);
    QCOMPARE(why, refusal);
    QCOMPARE(file != nullptr, refusal.isEmpty());

    // Nothing there, or nothing a site could take: refused at once, never waited on.
    const QString missing = tree.Path("missing.png");
    const QString fifo = tree.Path("pipe.zip");
    // Opening a named pipe for reading would block until a writer appears. Returning at all from
    // the loop below shows it is refused without opening it that way.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A missing file, a pipe and a folder each get the same message: the path followed by " can't
    // be load".
    for (const QString& path : {missing, fifo, tree.Root()}) {
        QVERIFY(!OpenUploadFile(path, &why));
        QCOMPARE(why, path + " can't be load");
    }
}

void TestSupportCenter::uploadReachesTheSiteAsFormPart()
{
    TFixtureTree tree;
    QString why;
    auto file = OpenUploadFile(tree.Write("shot \"1\".png", "\x89PNG picture bytes"), &why);
    QVERIFY(file);

    TCannedHttpServer server;
    server.Replies = {{"/", HttpReply(R"({"ok":1,"url":"/a/shot.png"})")}};
    TUploadThread upload(UploadUrl(server), std::move(file));
    QSignalSpy began(&upload, &TUploadThread::OnBeginUpload);
    QSignalSpy failed(&upload, &TUploadThread::OnUploadError);
    upload.start();
    WaitServing(upload);
    QCOMPARE(began.size(), 1);
    QCOMPARE(failed.size(), 0);
    // On success, `UploadResult` holds the site's reply body unchanged.
    QCOMPARE(upload.UploadResult(), R"({"ok":1,"url":"/a/shot.png"})");
    QCOMPARE(server.Requests.size(), 1);
    // `Requests` holds the request head and `Bodies` the body. They are joined so that each check
    // below can search both at once.
    const QByteArray request = server.Requests.constFirst() + server.Bodies.constFirst();
    QVERIFY(request.startsWith("POST /pellworks_feedback/index.php?to=upload-file "));
    QVERIFY(request.contains("multipart/form-data; boundary="));
    // The quotes of the name cannot end the header value.
    QVERIFY(request.contains(R"(name="file"; filename="shot _1_.png")"));
    QVERIFY(request.contains("image/png"));
    QVERIFY(request.contains("\x89PNG picture bytes"));
}

void TestSupportCenter::failedUploadTellsThePage()
{
    TFixtureTree tree;
    QString why;
    auto file = OpenUploadFile(tree.Write("a.7z", QByteArray(100, 'x')), &why);
    QVERIFY(file);
    TCannedHttpServer server;
    // A 500 status with body "no" must raise the error signal once and the end signal once.
    server.Replies = {{"/", HttpReply("no", "500 Internal Server Error")}};
    TUploadThread upload(UploadUrl(server), std::move(file));
    QSignalSpy failed(&upload, &TUploadThread::OnUploadError);
    QSignalSpy ended(&upload, &TUploadThread::OnEndUpload);
    upload.start();
    WaitServing(upload);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ended.size(), 1);
    // The site's body "no" is dropped, and the result is the fixed failure text.
    QCOMPARE(upload.UploadResult(), QString::fromLatin1(kUploadFailure));
}

void TestSupportCenter::closingDoesNotWaitForTheSite()
{
    TFixtureTree tree;
    QString why;
    auto file = OpenUploadFile(tree.Write("a.zip", QByteArray(100, 'x')), &why);
    QVERIFY(file);
    TCannedHttpServer server;
    server.Replies = {{"/", QByteArray()}}; // takes the upload, never answers
    TUploadThread upload(UploadUrl(server), std::move(file));
    // Sixty seconds is far beyond the few seconds `QTRY_VERIFY` waits by default. Finishing within
    // that wait shows that the interruption, not the timeout, ended the upload.
    upload.SetTimeoutMs(60 * 1000);
    upload.start();
    // Waits until the server holds the connection, so that the interruption comes in the middle of
    // the request.
    QTRY_COMPARE(server.Held.size(), 1);
    // What the window's closing asks of the upload it owns.
    upload.requestInterruption();
    QTRY_VERIFY(upload.isFinished());
    // An interrupted upload reports the same failure text as one the site refused.
    QCOMPARE(upload.UploadResult(), QString::fromLatin1(kUploadFailure));
}

void TestSupportCenter::scriptCallsKeepTheirArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("callback");
    // The first argument is the file name without its folder and the second is its extension with
    // the dot. The answer is percent-encoded: `{"ok":1}` becomes `%7B%22ok%22%3A1%7D`.
    QTest::newRow("plain") << "/tmp/pellA1b2C3.png" << R"({"ok":1})"
                           << R"(uploadBegain("pellA1b2C3.png", ".png"))"
                           << R"(uploadCallback("pellA1b2C3.png", "%7B%22ok%22%3A1%7D"))";
    // With no extension the second argument is empty, and an empty answer stays empty.
    QTest::newRow("no extension") << "/home/u/notes" << "" << R"(uploadBegain("notes", ""))"
                                  << R"(uploadCallback("notes", ""))";
    // A name cannot end the string and run script of its own.
    QTest::newRow("hostile name") << "/x/a\");alert(1);\\\n.zip" << "done"
                                  << R"(uploadBegain("a\");alert(1);\\\n.zip", ".zip"))"
                                  << R"(uploadCallback("a\");alert(1);\\\n.zip", "done"))";
}

void TestSupportCenter::scriptCallsKeepTheirArguments()
{
    QFETCH(QString, path);
    QFETCH(QString, answer);
    QFETCH(QString, begin);
    QFETCH(QString, callback);
    QCOMPARE(UploadBeginScript(path), begin);
    QCOMPARE(UploadCallbackScript(path, answer), callback);
}

QTEST_GUILESS_MAIN(TestSupportCenter)
#include "tst_supportcenter.moc"
