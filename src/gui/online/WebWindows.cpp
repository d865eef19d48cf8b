/*
 * Opens news and support pages through an interface from a separate shared library, which is
 * loaded only after the web engine's checks pass. When no window can be made, the page's address
 * is offered to the user's browser together with the reason. The loaded interface is cached in a
 * function-local static, and a failed load leaves it null so the next call tries again. A support
 * window that already exists is shown again without the engine checks.
 */
#include "WebWindows.h"

#include "app/PrivateLibrary.h"
#include "BrowserHandOff.h"
#include "config/LanguageTables.h"
#include "online/FetchUrlText.h"
#include "online/SupportCenter.h"
#include "platform/WindowsVersions.h"
#include "WebEngineStart.h"

#include <QWidget>

namespace {

constexpr char kLibraryName[] = "libtwinscout-web.so";

// Loaded once, on the first window; a failure is tried again next time, at little cost.
TWebWindows* WebWindows(QString* why)
{
    // Only a success is kept. A null result stays null, so the next window tries the load again.
    static TWebWindows* windows = nullptr;
    if (!windows)
        windows = LoadWebWindows(WebLibraryCandidates(), why);
    return windows;
}

// The web engine's checks first: where it cannot run, its library is not even loaded.
TWebWindows* UsableWebWindows(QString* why)
{
    // Both calls fill `why`: the engine check when the engine cannot run, the loader when the
    // library cannot be resolved.
    return WebEngineCanStart(why) ? WebWindows(why) : nullptr;
}

} // namespace

QStringList WebLibraryCandidates()
{
    return PrivateLibraryCandidates(QString::fromLatin1(kLibraryName));
}

TWebWindows* LoadWebWindows(const QStringList& candidates, QString* why)
{
    using TEntry = TWebWindows* (*)();
    // The library's C entry point is resolved from the candidates and called. The interface it
    // returns is used as it is.
    if (const auto entry =
            reinterpret_cast<TEntry>(ResolvePrivateLibrary(candidates, "TwinscoutWebWindows")))
        return entry();
    if (why)
        *why = Translate(QStringLiteral("Message"), QStringLiteral("WebLibraryMissing"),
                         QStringLiteral("the program's part that shows web pages "
                                        "(libtwinscout-web.so) is missing"));
    return nullptr;
}

void OpenNewsWindow(QWidget* parent, const QString& title, const QString& newsUrl, int msgId,
                    int formWidth, int formHeight, int captionColor)
{
    QString why;
    if (TWebWindows* windows = UsableWebWindows(&why)) {
        windows->ShowNewsletter(parent, title, newsUrl, msgId, formWidth, formHeight, captionColor);
        return;
    }
    // Only a web address is offered to the browser. Any other newsUrl ends with nothing shown.
    if (IsWebUrl(newsUrl))
        OfferBrowser(parent, newsUrl, why,
                     [parent](const QString& url) { return OpenInBrowser(parent, url); });
}

bool OpenSupportWindow(TFrmPellSupport& client, QPointer<QWidget>& form, QWidget* owner,
                       const QString& caption)
{
    QString why;
    // A window already made shows again as it is.
    TWebWindows* windows = form ? WebWindows(&why) : UsableWebWindows(&why);
    if (!windows) {
        // The support site goes to the browser with the reason, and false tells the caller that no
        // window shows.
        OfferSupportInBrowser(client, owner, why);
        return false;
    }
    return windows->ShowSupportForm(client, form, owner, caption);
}

void OfferSupportInBrowser(TFrmPellSupport& client, QWidget* owner, const QString& why)
{
    const QString first = FirstSupportPage(client.Site(), client.MessageIds());
    const TSupportNavigation step =
        FilterSupportNavigation(client.Site(), first, client.Identification(GetOSVersionText()));
    // When the filter asks for the identified page, its rewritten url is offered so the site
    // learns who asks. Otherwise the plain first page is offered.
    const QString page = step.Action == TSupportAction::OpenIdentified ? step.Url : first;
    // Messages are cleared only when OfferBrowser reports that the browser took the page. A
    // declined offer leaves them unread.
    if (OfferBrowser(owner, page, why,
                     [owner](const QString& url) { return OpenInBrowser(owner, url); }))
        client.ClearMessages();
}
