/*
 * Runs the support site in a frameless top-level window with a green caption bar and keeps it
 * alive between showings. Every navigation, and every click on one of the site's pseudo-links,
 * goes through FilterSupportNavigation. Plain web pages load, identified addresses are loaded
 * afresh, and the other results become actions that capture the screen or pick a file and send it
 * with a TUploadThread. The upload's start and answer are reported back to the page by running
 * scripts. Only one upload is followed at a time, through fUpload and FUploadFileName, and a
 * finished page load drops it.
 */
#include "PellSupportForm.h"

#include "BrowserHandOff.h"
#include "CaptionBar.h"
#include "config/MessageDialog.h"
#include "online/FetchUrlText.h"
#include "online/SupportUpload.h"
#include "platform/WindowsVersions.h"
#include "ScreenCapture.h"
#include "ui/BuiltInSkins.h"
#include "WebEngineStart.h"
#include "WebPageGuards.h"
#include "WebWindows.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

constexpr QSize kDesignSize(679, 450);
const QColor kCaptionColor(74, 186, 95);

// The engine runs no navigation for a "javascript:" address, so the page's pseudo-links
// would never reach the program. This script, in a world of its own that the page's scripts
// cannot see, hands a click on one of them that the page left alone to the program instead.
constexpr char kBridgeName[] = "twinscout";
// Only the three exact addresses listed, after trimming, are taken over; any other link, and any
// click the page already cancelled, is left to the page.
constexpr char kPseudoLinkScript[] = R"JS(
(function () {
    var pseudo = ["javascript:screenshot;", "javascript:add-image;", "javascript:add-file;"];
    var program = null;
    var waiting = [];
    function tell(address) {
        if (program) {
            program.Navigate(address);
            return;
        }
        // The channel is set up once, on the first click; clicks meanwhile wait for it.
        waiting.push(address);
        if (waiting.length > 1)
            return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            program = channel.objects.twinscout;
            waiting.splice(0).forEach(function (each) { program.Navigate(each); });
        });
    }
    window.addEventListener("click", function (event) {
        if (event.defaultPrevented || !event.target || !event.target.closest)
            return;
        var link = event.target.closest("a[href]");
        var address = link ? link.getAttribute("href").trim() : "";
        if (pseudo.indexOf(address) < 0)
            return;
        event.preventDefault();
        tell(address);
    });
})();
)JS";

// What the script above reaches: the address a pseudo-link asks for.
class TPseudoLinkBridge : public QObject
{
    Q_OBJECT

public:
    explicit TPseudoLinkBridge(TPellSupportForm& form) : QObject(&form), fForm(form) {}

    // Uses the same filter as navigations. Results that would load a page are dropped, so a
    // pseudo-link can only start an action, and that action runs at once.
    Q_INVOKABLE void Navigate(const QString& address)
    {
        const TSupportNavigation step =
            FilterSupportNavigation(fForm.Client().Site(), address, fForm.Identification());
        if (step.Action != TSupportAction::Navigate &&
            step.Action != TSupportAction::OpenIdentified)
            fForm.RunAction(step.Action);
    }

private:
    TPellSupportForm& fForm;
};

// qwebchannel.js comes first so that QWebChannel exists when the click script runs. If the
// resource cannot be read, the script is empty and pseudo-links do nothing.
QString ChannelScript()
{
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(library.readAll()) + QString::fromLatin1(kPseudoLinkScript);
}

// The support site's pages: who asks is appended where the site wants it, pseudo-links run
// their action, only web pages load, and new windows go to the browser.
class TSupportPage : public QWebEnginePage
{
public:
    // Channel, bridge and script all live in the application world, so the page's own scripts see
    // none of them. The script is injected into every frame at document creation, so its listener
    // is in place before the page's scripts run.
    TSupportPage(TPellSupportForm& form, QObject* parent) : QWebEnginePage(parent), fForm(form)
    {
        auto* channel = new QWebChannel(this);
        channel->registerObject(QLatin1String(kBridgeName), new TPseudoLinkBridge(form));
        setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        QWebEngineScript script;
        script.setName(QLatin1String(kBridgeName));
        script.setSourceCode(ChannelScript());
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(true);
        scripts().insert(script);
    }

protected:
    // Returns whether the engine may follow this address itself. The identified load and the
    // actions are posted to the event loop and run after this call has returned false.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        const TSupportNavigation step = FilterSupportNavigation(
            fForm.Client().Site(), url.toString(QUrl::FullyEncoded), fForm.Identification());
        switch (step.Action) {
        case TSupportAction::Navigate:
            // A Navigate result still loads only if it is a web address.
            return IsWebUrl(step.Url);
        case TSupportAction::OpenIdentified:
            QMetaObject::invokeMethod(
                this, [this, address = step.Url] { load(QUrl(address)); }, Qt::QueuedConnection);
            return false;
        default:
            QMetaObject::invokeMethod(
                &fForm, [this, action = step.Action] { fForm.RunAction(action); },
                Qt::QueuedConnection);
            return false;
        }
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        return new TNewWindowCatcher(fForm.OpenUrl, this);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
        // The site's script errors are its own.
    }

private:
    TPellSupportForm& fForm;
};

} // namespace

// ChooseFile, CaptureScreen, ShowError and OpenUrl are function members set here to the file
// dialog, screen capture, message box and browser versions; they can be replaced after
// construction.
TPellSupportForm::TPellSupportForm(TFrmPellSupport& client, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), info(client),
      FOsVer(GetOSVersionText())
{
    setWindowTitle(caption);
    ChooseFile = [this](TSupportAction action) {
        // UploadImage gets picture patterns; every other action gets archive patterns.
        const QString filter = action == TSupportAction::UploadImage
                                   ? QStringLiteral("*.png *.jpg *.jpeg *.gif")
                                   : QStringLiteral("*.zip *.rar *.7z");
        return QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), filter);
    };
    CaptureScreen = [this](std::function<void(const QImage&)> done) {
        RunScreenCapture(parentWidget(), std::move(done));
    };
    ShowError = [this](const QString& text) {
        TaskMessageDlg(QString(), text, mtError, Buttons({mbOK}), this, mbOK);
    };
    OpenUrl = [this](const QString& url) { return OpenInBrowser(this, url); };

    AddBuiltInSkins(fSkins);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fCaption = new TCaptionBar(fSkins, true, this);
    fCaption->SetColor(kCaptionColor);
    fCaption->SetTitle(caption);
    // The close button only hides the window, so the page and Finit survive for the next ShowForm.
    connect(fCaption, &TCaptionBar::CloseClicked, this, &QWidget::hide);
    layout->addWidget(fCaption);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(200, 200, 200));
    panel->setPalette(white);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(1, 1, 1, 1);
    wb1 = new QWebEngineView(panel);
    wb1->setPage(new TSupportPage(*this, wb1));
    inner->addWidget(wb1);
    layout->addWidget(panel, 1);
    WhenPageProcessFails(wb1->page(), this, [this](const QString& why) {
        // The next show loads the first page afresh.
        hide();
        Finit = false;
        // The failed page's address is offered only when it is a web page.
        if (IsWebUrl(wb1->url().toString()))
            OfferBrowser(parentWidget(), wb1->url().toString(), why, OpenUrl);
    });
    // An answer after a page change would reach no script of the new page.
    connect(wb1, &QWebEngineView::loadFinished, this, [this] {
        FUploadFileName.clear();
        fUpload = nullptr;
    });
    resize(kDesignSize);
}

TPellSupportForm::~TPellSupportForm()
{
    wb1->stop();
}

// A form that still exists is reused without checking the engine again; the QPointer turns null
// when the form is deleted, so the next call builds a new one. The position is set only when the
// form is built: centred on a visible owner, otherwise on the screen's free area.
bool TPellSupportForm::ShowForm(TFrmPellSupport& info, QPointer<TPellSupportForm>& frm,
                                QWidget* owner, const QString& caption)
{
    QString why;
    if (!frm && !WebEngineCanStart(&why)) {
        OfferSupportInBrowser(info, owner, why);
        return false;
    }
    if (!frm) {
        frm = new TPellSupportForm(info, caption, owner);
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect around = owner && owner->isVisible() ? owner->frameGeometry()
                             : screen                    ? screen->availableGeometry()
                                                         : QRect();
        frm->move(around.center() - frm->rect().center());
    }
    frm->show();
    // The first page loads on the first show and again after a render failure has cleared Finit.
    if (!frm->Finit)
        frm->LoadFirstPage();
    info.ClearMessages();
    frm->raise();
    frm->activateWindow();
    return true;
}

// Finit is set even when the address is not a web page and nothing loads, so a later ShowForm does
// not try again.
void TPellSupportForm::LoadFirstPage()
{
    Finit = true;
    const QString first = FirstSupportPage(info.Site(), info.MessageIds());
    if (IsWebUrl(first))
        wb1->load(QUrl(first));
}

// An empty path means the chooser was cancelled; actions other than these three are ignored.
void TPellSupportForm::RunAction(TSupportAction action)
{
    switch (action) {
    case TSupportAction::CaptureScreen:
        CaptureAndUpload();
        break;
    case TSupportAction::UploadImage:
    case TSupportAction::UploadArchive: {
        const QString path = ChooseFile(action);
        if (!path.isEmpty())
            UploadFile(path);
        break;
    }
    default:
        break;
    }
}

// A request made while an upload is followed is dropped. The thread is a child of the form and
// deletes itself once it finishes. The captured upload pointer lets UploadEnded tell this upload
// from a later one.
void TPellSupportForm::UploadFile(const QString& path)
{
    if (Uploading())
        return;
    QString refusal;
    std::unique_ptr<QFile> file = OpenUploadFile(path, &refusal);
    // A refused file shows OpenUploadFile's reason and starts nothing.
    if (!file) {
        ShowError(refusal);
        return;
    }
    FUploadFileName = path;
    auto* upload =
        new TUploadThread(info.Site() + QLatin1String(kSupportUploadQuery), std::move(file), this);
    fUpload = upload;
    // The begin signal comes from the upload's thread; both are handled here.
    connect(upload, &TUploadThread::OnBeginUpload, this, &TPellSupportForm::UploadBegun,
            Qt::QueuedConnection);
    connect(
        upload, &TUploadThread::OnEndUpload, this,
        [this, upload] { UploadEnded(upload, upload->UploadResult()); }, Qt::QueuedConnection);
    connect(upload, &QThread::finished, upload, &QObject::deleteLater);
    upload->start();
}

void TPellSupportForm::UploadBegun()
{
    // A begin signal that arrives after the page changed finds no upload followed and runs no
    // script.
    if (Uploading())
        RunScript(UploadBeginScript(FUploadFileName));
}

void TPellSupportForm::UploadEnded(const QObject* upload, const QString& answer)
{
    // An upload the page no longer waits for (it changed since) tells nobody.
    if (!Uploading() || upload != fUpload)
        return;
    FUploadResult = answer;
    // The name is copied before it is cleared, so the signal still carries it.
    const QString fileName = FUploadFileName;
    RunScript(UploadCallbackScript(fileName, FUploadResult));
    FUploadFileName.clear();
    fUpload = nullptr;
    Q_EMIT UploadReported(fileName, FUploadResult);
}

void TPellSupportForm::CaptureAndUpload()
{
    // A picture taken now could not be sent before the running upload ends.
    if (Uploading() || !isVisible())
        return;
    hide();
    // Time for the window to leave the screen before the screen is taken.
    QTimer::singleShot(250, this, [this] {
        // The form may be deleted while the capture runs; the QPointer then turns null and the
        // answer is dropped. A null picture, such as a cancelled capture, uploads nothing, but the
        // form still comes back.
        CaptureScreen([self = QPointer<TPellSupportForm>(this)](const QImage& picture) {
            if (!self)
                return;
            if (!picture.isNull())
                self->UploadCapture(picture);
            self->show();
            self->raise();
            self->activateWindow();
        });
    });
}

void TPellSupportForm::UploadCapture(const QImage& picture)
{
    // Only the open upload reads the picture: its name is gone from the temporary folder
    // when this file closes, and the user's screen is not left lying there.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/pellXXXXXX.png"));
    // flush puts the bytes on disk before UploadFile opens the file by name while this object
    // still holds it open.
    if (!file.open() || !picture.save(&file, "PNG") || !file.flush()) {
        ShowError(file.fileName() + QStringLiteral(" can't be load"));
        return;
    }
    UploadFile(file.fileName());
}

void TPellSupportForm::RunScript(const QString& script)
{
    // runJavaScript without a world id runs in the main world, the one the page's own scripts use,
    // unlike the click script.
    wb1->page()->runJavaScript(script);
}

#include "PellSupportForm.moc"
