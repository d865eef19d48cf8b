/*
 * Shows a news item's web page in a frameless, always-on-top dialog under a drawn caption bar.
 * ShowNewsletter checks that the web engine can start, builds the dialog and applies title, size
 * and colour through Setup. It then centres the dialog on the parent, loads the link and runs it
 * modally. Without the engine it offers the link to the browser instead, and a render failure
 * closes the dialog after the same offer.
 */
#include "FrmUpdate.h"

#include "BrowserHandOff.h"
#include "CaptionBar.h"
#include "online/FetchUrlText.h"
#include "ui/BuiltInSkins.h"
#include "WebEngineStart.h"
#include "WebPageGuards.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr QSize kDesignSize(490, 242);

// The service's colour: red in the low byte, then green and blue.
QColor ServiceColor(int value)
{
    // For example, 0xD5822B gives red 43, green 130 and blue 213, the bar's default blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The news page: web addresses only; new windows go to the browser.
class TNewsPage : public QWebEnginePage
{
public:
    TNewsPage(Tfrmupdate& window, QObject* parent) : QWebEnginePage(parent), fWindow(window) {}

protected:
    // Any address that IsWebUrl refuses is not loaded, whatever started the navigation.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return IsWebUrl(url.toString());
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        return new TNewWindowCatcher(fWindow.OpenUrl, this);
    }

private:
    Tfrmupdate& fWindow;
};

} // namespace

Tfrmupdate::Tfrmupdate(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The default hand-off to the browser; OpenUrl can be replaced before pages load.
    OpenUrl = [this](const QString& url) { return OpenInBrowser(this, url); };
    AddBuiltInSkins(fSkins);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fCaption = new TCaptionBar(fSkins, false, this);
    connect(fCaption, &TCaptionBar::CloseClicked, this, &QDialog::reject);
    layout->addWidget(fCaption);
    wb1 = new QWebEngineView(this);
    wb1->setPage(new TNewsPage(*this, wb1));
    // A page's window.open is not dropped silently: it reaches the browser as links do.
    wb1->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    layout->addWidget(wb1, 1);
    WhenPageProcessFails(wb1->page(), this, [this](const QString& why) { RenderFailed(why); });
    // The design size is for the page area; the caption's height is added on top.
    resize(kDesignSize.width(), kDesignSize.height() + fCaption->height());
}

Tfrmupdate::~Tfrmupdate()
{
    // Stops any running load before the view is destroyed with the dialog.
    wb1->stop();
}

QString Tfrmupdate::Title() const
{
    return fCaption->Title();
}

void Tfrmupdate::Setup(const QString& title, const QString& link, int formWidth, int formHeight,
                       int captionColor)
{
    fCaption->SetTitle(title);
    setWindowTitle(title);
    // Both sizes must be non-zero, so 600 by 0 keeps the current size; the caption height is again
    // added.
    if (formWidth != 0 && formHeight != 0)
        resize(formWidth, formHeight + fCaption->height());
    if (captionColor > 0)
        fCaption->SetColor(ServiceColor(captionColor));
    fLink = link;
}

void Tfrmupdate::LoadNews()
{
    // Only a web page; the news check lets no other address through either.
    if (IsWebUrl(fLink))
        wb1->load(QUrl(fLink));
}

void Tfrmupdate::RenderFailed(const QString& why)
{
    // fFailed makes sure only the first failure asks the user and rejects.
    if (fFailed)
        return;
    fFailed = true;
    OfferBrowser(this, fLink, why, OpenUrl);
    reject();
}

void Tfrmupdate::ShowNewsletter(QWidget* parent, const QString& title, const QString& newsUrl, int,
                                int formWidth, int formHeight, int captionColor)
{
    QString why;
    if (!WebEngineCanStart(&why)) {
        if (IsWebUrl(newsUrl))
            OfferBrowser(parent, newsUrl, why,
                         [parent](const QString& url) { return OpenInBrowser(parent, url); });
        return;
    }
    Tfrmupdate window(parent);
    window.Setup(title, newsUrl, formWidth, formHeight, captionColor);
    // Centres the dialog on the parent's frame; window.rect() is in the window's own coordinates,
    // so its centre is half its size.
    if (parent)
        window.move(parent->frameGeometry().center() - window.rect().center());
    window.LoadNews();
    window.exec();
}
