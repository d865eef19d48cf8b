/*
 * Drives the preview pane against real files and checks which handler it picks, the state it
 * reaches and the caption it shows. The files cover one of each kind, unreadable ones and a
 * missing one. The pane is made either by TFramePreview::Dock on a bare panel or inside a whole
 * main window built by NewWindow. Loading can finish later through events, so each check first
 * waits in Settle until Busy is false. The window tests cover floating and docking, the close
 * button on the title strip, and the result list, where picking a row shows its file and deleting
 * that row clears the pane.
 */
#include "app/FrmTSCMain.h"
#include "app/MainRibbon.h"
#include "BackupFixture.h"
#include "config/MessageDialog.h"
#include "dialogs/preview/PreviewHandlerId.h"
#include "dialogs/preview/ThumbnailCache.h"
#include "FixtureTree.h"
#include "MediaFixture.h"
#include "preview/FramePreview.h"
#include "preview/PictureView.h"
#include "preview/PreviewHandler.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/CommandTable.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonCommandIds.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>
#include <QVBoxLayout>

using State = TFramePreview::TPreviewState;
// Registering TPreviewState lets it serve as a QTest data column.
Q_DECLARE_METATYPE(TFramePreview::TPreviewState)

namespace {

// Writes the image into memory in the named format; the buffer writes into the byte array it
// wraps.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one solid colour, wider than tall whenever width is greater than height.
QImage Landscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A JPEG whose EXIF orientation says: turn a quarter clockwise to show it upright.
QByteArray RotatedJpeg()
{
    // The picture is 80 by 40, so if it later shows taller than wide, that can only come from
    // applying the orientation.
    const QByteArray jpeg = Encoded(Landscape(80, 40), "jpg");
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    // The segment carries the Exif identifier and its two zero bytes ahead of the TIFF block.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    // The length is written big-endian and counts its own two bytes but not the marker. For
    // example, a 300-byte payload gives 302, written as bytes 1 and 46.
    const int length = int(payload.size()) + 2;
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    // The new segment goes right after the first two bytes, the JPEG start marker, ahead of
    // everything the encoder wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Builds a PDF of the given number of pages, each showing its page number. newPage runs only
// between pages, so Pdf(2) has exactly two.
QByteArray Pdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(200, 400, QStringLiteral("Page %1").arg(page + 1));
    }
    // Ending the painter finishes the document; until then the buffer is not a complete PDF.
    painter.end();
    return bytes;
}

// A cached thumbnail as a desktop's file manager writes it.
void WriteCachedThumbnail(const QString& file)
{
    QImage thumbnail = Landscape(128, 96);
    // Thumb::URI and Thumb::MTime are the keys the freedesktop thumbnail scheme uses to tie a
    // thumbnail to its file and to tell whether it is current.
    thumbnail.setText(QStringLiteral("Thumb::URI"), ThumbnailUri(file));
    thumbnail.setText(QStringLiteral("Thumb::MTime"),
                      QString::number(QFileInfo(file).lastModified().toSecsSinceEpoch()));
    // The last candidate cache file is used, and its folder is made first because the cache starts
    // out empty.
    const QString target = ThumbnailCacheFiles(file).constLast();
    QDir().mkpath(QFileInfo(target).path());
    QVERIFY(thumbnail.save(target, "png"));
}

// A main window that answers its own dialogs, so no test waits on a person.
class TPreviewWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;
    int ShowMessageDlg(TMsgDlgType, const QString&, TMsgDlgButtons) override
    {
        // Every question gets Yes, which lets the deletion in rowClickShowsFileAndDeletionClearsIt
        // go ahead.
        return TTaskMessageDialog::Result(mbYes);
    }

protected:
    bool ShowFolderDialog() override
    {
        // Instead of asking, the window takes the folders the test set as the ones to include.
        Config().includePath = Folders;
        return true;
    }

public:
    // The test fills this in before btnFolderClick.
    QStringList Folders;
};

} // namespace

class TestFramePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsEachKindOfFile_data();
    void showsEachKindOfFile();
    void newestFileWins();
    void slowPictureSaysLoading();
    void floatsAndDocksWithPanelFollowing();
    void titleCloseTurnsPreviewOff();
    void rowClickShowsFileAndDeletionClearsIt();

private:
    void Settle(TFramePreview& pane);
    std::unique_ptr<TPreviewWindow> NewWindow();

    // A temporary home for the whole run; the environment that points into it lasts until the
    // process ends.
    QTemporaryDir fHome;
    // Every test shares these fixture files, so each one gives its files distinct names.
    TFixtureTree fTree;
    // Counts the windows NewWindow has made, so each window gets its own folders.
    int fWindows = 0;
};

void TestFramePreview::initTestCase()
{
    QVERIFY(fHome.isValid());
    // Every per-user folder points into fHome, and the session bus points at a socket that does
    // not exist, so the test never touches the user's settings, cache or desktop services.
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (fHome.path() + "/cache").toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

void TestFramePreview::Settle(TFramePreview& pane)
{
    // Waits up to 20 seconds for the pane to finish, then lets the events queued by the finished
    // load run.
    QTRY_VERIFY_WITH_TIMEOUT(!pane.Busy(), 20000);
    QCoreApplication::processEvents();
}

void TestFramePreview::showsEachKindOfFile_data()
{
    // handler is the expected PreviewGUIDStr, empty when no handler is chosen; message says
    // whether the caption shows ErrMsg.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("message");

    const QString text = kPlainTextHandlerId;
    const QByteArray pdf = Pdf(2);
    QTest::newRow("png") << "picture.png" << Encoded(Landscape(64, 48), "png") << "image"
                         << State::Picture << false;
    QTest::newRow("jpeg turned by EXIF")
        << "turned.jpg" << RotatedJpeg() << "image" << State::Picture << false;
    QTest::newRow("corrupt picture") << "corrupt.png" << QByteArray("\x89PNG\r\n\x1a\nbroken")
                                     << "image" << State::InfoOnly << true;
    QTest::newRow("text") << "notes.txt" << QByteArray("Hello, world\n") << text << State::Live
                          << false;
    // Three bytes get no handler, while four bytes of the same kind get the text handler, so size
    // alone decides between these two rows.
    QTest::newRow("3 bytes, unknown type")
        << "three.dat" << QByteArray("abc") << "" << State::InfoOnly << true;
    QTest::newRow("4 bytes, unknown type")
        << "four.dat" << QByteArray("abcd") << text << State::Live << false;
    // The UTF-8 mark is enough for the text handler, even though binary bytes follow it.
    QTest::newRow("UTF-8 mark, then binary")
        << "marked.dat" << QByteArray("\xef\xbb\xbf\x01\x02\xff") << text << State::Live << false;
    QTest::newRow("binary") << "blob.dat" << QByteArray("\x01\x02\x03\x04\x05\xfe\xff", 7) << ""
                            << State::InfoOnly << true;
    QTest::newRow("pdf") << "doc.pdf" << pdf << kPdfHandlerId << State::Live << false;
    QTest::newRow("truncated pdf")
        << "cut.pdf" << pdf.left(pdf.size() / 3) << kPdfHandlerId << State::InfoOnly << true;
    QTest::newRow("video it cannot open")
        << "clip.mp4" << QByteArray("not a video at all") << "video" << State::InfoOnly << true;
    QTest::newRow("audio") << "song.wav" << SilentWave() << kAudioInfoHandlerId << State::Live
                           << false;
    // An empty file shows only its information, with no message. A missing file, given by an empty
    // name, clears the pane.
    QTest::newRow("empty file") << "empty.txt" << QByteArray() << "" << State::InfoOnly << false;
    QTest::newRow("missing file") << "" << QByteArray() << "" << State::Clear << false;
    // Written by the test below: a zip document with its thumbnail, a video, a cached thumbnail.
    QTest::newRow("OpenDocument thumbnail")
        << "letter.odt" << QByteArray() << kPackageThumbnailHandlerId << State::Live << false;
    QTest::newRow("video") << "movie.mp4" << QByteArray() << "video" << State::Picture << false;
    // No handler takes this content, so it shows as a picture only through the thumbnail that
    // WriteCachedThumbnail adds.
    QTest::newRow("cached thumbnail") << "model.xyz1" << QByteArray("\x01\x02\x03\x04\x05\xfe", 6)
                                      << "" << State::Picture << false;
}

void TestFramePreview::showsEachKindOfFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, handler);
    QFETCH(State, state);
    QFETCH(bool, message);

    // Unless a row writes a file, the path stays at a name that is never written, which is the
    // missing-file case.
    QString path = fTree.Path(QStringLiteral("missing.png"));
    if (name == QLatin1String("letter.odt")) {
        path = fTree.Path(name);
        // The zip stores only a mimetype entry and the thumbnail image, and that is enough for the
        // package-thumbnail handler.
        WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                        {"Thumbnails/thumbnail.png", Encoded(Landscape(60, 80), "png")}});
    } else if (name == QLatin1String("movie.mp4")) {
        path = fTree.Path(name);
        QVERIFY(WriteTestVideo(path, 160, 90, 12));
    } else if (!name.isEmpty()) {
        path = fTree.Write(name, content);
    }
    // Written after the file, so the recorded modification time is the file's current one.
    if (name == QLatin1String("model.xyz1"))
        WriteCachedThumbnail(path);

    QWidget host;
    host.resize(300, 600);
    auto* panel = new QWidget(&host);
    // The panel fills the host, and Dock puts the pane on it.
    panel->setGeometry(host.rect());
    TFramePreview* pane = TFramePreview::Dock(panel);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    pane->SetFilename(path);
    Settle(*pane);

    QCOMPARE(pane->PreviewGUIDStr(), handler);
    QCOMPARE(pane->State(), state);
    // ErrMsg is always the same text; what varies is whether the caption shows it.
    QCOMPARE(pane->AreaCaption(), message ? pane->ErrMsg() : QString());
    QCOMPARE(pane->ErrMsg(), QString("No preview available."));
    if (state == State::Picture) {
        const QImage picture = pane->Picture()->Picture();
        QVERIFY(!picture.isNull());
        if (name == QLatin1String("turned.jpg"))
            QVERIFY2(picture.height() > picture.width(), "the EXIF orientation was not applied");
        if (name == QLatin1String("movie.mp4"))
            QVERIFY(qAbs(picture.width() * 90 - picture.height() * 160) <= 2 * 160);
    }
    if (name == QLatin1String("doc.pdf")) {
        auto* area = qobject_cast<QScrollArea*>(pane->Handler()->View());
        QVERIFY(area && area->widget());
        // One label for each page of the two-page PDF.
        QCOMPARE(area->widget()->findChildren<QLabel*>().size(), 2);
    }
    if (name == QLatin1String("notes.txt")) {
        auto* view = qobject_cast<QPlainTextEdit*>(pane->Handler()->View());
        QVERIFY(view && view->isReadOnly());
        QCOMPARE(view->toPlainText(), QString("Hello, world\n"));
    }
    if (name == QLatin1String("song.wav")) {
        QStringList texts;
        for (const QLabel* label : pane->Handler()->View()->findChildren<QLabel*>())
            texts.append(label->text());
        // The duration, title and artist labels must all be there; on failure the message lists
        // the labels that were found.
        QVERIFY2(texts.contains("0:01") && texts.contains("Title") && texts.contains("Artist"),
                 qPrintable(texts.join(", ")));
    }
    // The pane is deleted before host goes out of scope.
    delete pane;
}

void TestFramePreview::newestFileWins()
{
    // A 4000 by 3000 picture takes long to decode, so the next request arrives while it is still
    // loading.
    const QString big = fTree.Write("big.png", Encoded(Landscape(4000, 3000), "png"));
    const QString small = fTree.Write("small.png", Encoded(Landscape(30, 20), "png"));
    const QString notes = fTree.Write("later.txt", "later\n");
    QWidget host;
    auto* panel = new QWidget(&host);
    TFramePreview* pane = TFramePreview::Dock(panel);
    host.show();
    pane->SetFilename(big);
    pane->SetFilename(notes);
    Settle(*pane);
    // The text, asked for last, is what must show, with the picture view hidden.
    QCOMPARE(pane->State(), State::Live);
    QVERIFY(pane->Picture()->isHidden());

    pane->SetFilename(big);
    pane->SetFilename(small);
    Settle(*pane);
    QCOMPARE(pane->State(), State::Picture);
    // The small picture wins, as its 30 by 20 size shows, so the big picture's late result was
    // dropped.
    QCOMPARE(pane->Picture()->Picture().size(), QSize(30, 20));
    delete pane;
}

void TestFramePreview::slowPictureSaysLoading()
{
    const QString picture = fTree.Write("slow.png", Encoded(Landscape(64, 48), "png"));
    const QString corrupt = fTree.Write("slow-broken.png", QByteArray("\x89PNG\r\n\x1a\nbroken"));
    QWidget host;
    auto* panel = new QWidget(&host);
    TFramePreview* pane = TFramePreview::Dock(panel);
    host.show();
    // tmrBusy is the pane's loading timer, found by its object name.
    auto* busy = pane->findChild<QTimer*>("tmrBusy");
    QVERIFY(busy);
    for (const QString& path : {picture, corrupt}) {
        // The answer comes back through this thread's events, so the decode is still under way
        // when the timer is made to run out here.
        pane->SetFilename(path);
        QVERIFY(pane->Busy());
        QVERIFY(pane->AreaCaption().isEmpty()); // a quick picture shows no flicker of text
        QVERIFY(busy->isActive());
        QCOMPARE(busy->interval(), 300);
        // Firing timeout directly stands in for the 300 ms passing, without waiting for the decode
        // to finish.
        QVERIFY(QMetaObject::invokeMethod(busy, "timeout", Qt::DirectConnection));
        QCOMPARE(pane->AreaCaption(), QString("Loading..."));
        Settle(*pane);
        QVERIFY(!busy->isActive());
        // After the load the timer stops. The caption clears for a good picture and becomes the
        // error text for a broken one.
        QCOMPARE(pane->AreaCaption(),
                 path == picture ? QString() : QString("No preview available."));
    }
    // Another file, or none, takes the text away with the request.
    pane->SetFilename(picture);
    // With the loading text up again, an empty name must stop the timer and clear the text.
    QVERIFY(QMetaObject::invokeMethod(busy, "timeout", Qt::DirectConnection));
    pane->SetFilename(QString());
    QVERIFY(!busy->isActive());
    QVERIFY(pane->AreaCaption().isEmpty());
    delete pane;
}

std::unique_ptr<TPreviewWindow> TestFramePreview::NewWindow()
{
    // Each window starts from the default settings.
    const QString run = QStringLiteral("window%1/").arg(++fWindows);
    // The exe and config folders are new for each window and are passed to TestEnvironment with
    // trailing slashes.
    fTree.MakeFolder(run + "exe");
    fTree.MakeFolder(run + "config");
    auto window = std::make_unique<TPreviewWindow>(
        TestEnvironment(fTree.Path(run + "exe") + "/", fTree.Path(run + "config") + "/"));
    window->show();
    return window;
}

void TestFramePreview::floatsAndDocksWithPanelFollowing()
{
    const QString notes = fTree.Write("float/notes.txt", "floating\n");
    auto window = NewWindow();
    TFramePreview* pane = window->Preview();
    QWidget* panel = window->findChild<QWidget*>("pnl3");
    // Preview is on in the default settings, so pnl3, the panel that holds the pane, shows.
    QVERIFY(window->Config().preview);
    QTRY_VERIFY(panel->isVisible());
    pane->SetFilename(notes);
    QCOMPARE(pane->State(), State::Live);

    // btn1 floats the pane. It becomes its own window that neither takes focus nor activates when
    // shown, and the now empty panel and its splitter handle hide.
    pane->findChild<QToolButton*>("btn1")->click();
    QVERIFY(!pane->Docked());
    QVERIFY(pane->isWindow());
    QVERIFY(pane->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(pane->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(panel->isHidden());
    QTRY_VERIFY(window->findChild<QSplitter*>("spl1")->handle(1)->isHidden());
    // The document's view is built again in the floating window.
    QCOMPARE(pane->State(), State::Live);
    QCOMPARE(pane->Handler()->View()->window(), pane);
    // Floating, it keeps its strip, whose first button docks it again and says so.
    auto* dock = pane->findChild<QToolButton*>("btn1");
    QVERIFY(pane->findChild<QWidget*>("pnl33")->isVisible());
    QCOMPARE(dock->text(), QString("Dock"));
    QCOMPARE(dock->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // It opens on the screen and off the Scan and Delete buttons.
    const QRect paneFrame = pane->frameGeometry();
    // The frame includes the title bar, and the Scan and Delete buttons are compared with it in
    // global coordinates.
    QVERIFY(pane->screen()->availableGeometry().contains(paneFrame));
    for (const char* name : {"btnScan", "btnDel"}) {
        auto* button = window->findChild<QWidget*>(name);
        QVERIFY(!paneFrame.intersects(QRect(button->mapToGlobal(QPoint()), button->size())));
    }
    dock->click();
    QVERIFY(pane->Docked());
    // Docked, the button shows its icon only, and the Live state survives each move.
    QCOMPARE(dock->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(pane->State(), State::Live);
    dock->click();
    QVERIFY(!pane->Docked());

    // Closing the floating window docks it back instead.
    QCloseEvent close;
    // The close event is ignored, so the floating window does not close. Instead the pane goes
    // back into pnl3, with its view rebuilt in the main window and the same file still shown.
    QCoreApplication::sendEvent(pane, &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(pane->Docked());
    QCOMPARE(pane->parentWidget(), panel);
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(window->findChild<QSplitter*>("spl1")->handle(1)->isVisible());
    QVERIFY(pane->findChild<QWidget*>("pnl33")->isVisible());
    QCOMPARE(pane->State(), State::Live);
    QCOMPARE(pane->Handler()->View()->window(), window.get());
    QCOMPARE(pane->Filename(), notes);
}

void TestFramePreview::titleCloseTurnsPreviewOff()
{
    auto window = NewWindow();
    TFramePreview* pane = window->Preview();
    QWidget* panel = window->findChild<QWidget*>("pnl3");
    QTRY_VERIFY(pane->isVisible());
    // The title strip's close button turns the preview setting off, hides the pane and its panel,
    // and leaves the ribbon toggle unchecked.
    pane->findChild<QToolButton*>("btnclose")->click();
    QVERIFY(!window->Config().preview);
    QVERIFY(panel->isHidden());
    QVERIFY(!pane->isVisible());
    QVERIFY(!RibbonChecked(*window->Ribbon(), RibbonIds::Cmd_Preview));

    // The ribbon control is found by its command's name text, and clicking it turns the preview
    // back on.
    auto* toggle = qobject_cast<QAbstractButton*>(
        window->Ribbon()->Control(FindRibbonCommand(RibbonIds::Cmd_Preview)->NameText()));
    QVERIFY(toggle);
    toggle->click();
    QVERIFY(window->Config().preview);
    QVERIFY(pane->isVisible());
    QVERIFY(panel->isVisible());
}

void TestFramePreview::rowClickShowsFileAndDeletionClearsIt()
{
    // Two files of equal content in separate folders make one duplicate group of two rows.
    fTree.Write("scan/a/same.txt", "the same words\n");
    fTree.Write("scan/b/same.txt", "the same words\n");
    auto window = NewWindow();
    window->Folders = {fTree.Path("scan")};
    // The overridden folder dialog takes Folders, and the scan then runs over them.
    window->btnFolderClick();
    window->btnScanClick();
    QTRY_VERIFY(window->Rows().RowCount() == 2);
    // Waits for the search to finish and for the list to be enabled before the rows are used.
    QVERIFY(window->SearchHolper()->WaitForIdle(5000));
    QTRY_VERIFY(window->ResultList()->isEnabled());

    TResultListView* list = window->ResultList();
    list->setCurrentIndex(window->Model()->index(1, 0));
    TFramePreview* pane = window->Preview();
    const QString shown = window->Model()->Row(1)->FileData->FileName();
    QCOMPARE(pane->Filename(), shown);
    QCOMPARE(pane->State(), State::Live);

    // The row is ticked through the model's check state and then deleted, with the window itself
    // answering the confirmation with Yes.
    window->Model()->setData(window->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    window->btnDelClick();
    // The pane must be clear right after the delete call; only then does the test wait for the
    // file to go, since its removal may come later.
    QCOMPARE(pane->Filename(), QString());
    QCOMPARE(pane->State(), State::Clear);
    QTRY_VERIFY(!QFileInfo::exists(shown));
}

QTEST_MAIN(TestFramePreview)
#include "tst_framepreview.moc"
