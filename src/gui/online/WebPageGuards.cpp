/*
 * Two page-level guards. One reports an abnormal end of a page's render process. The other is a
 * throwaway page that turns a request for a new window into a hand-off of its web address.
 */
#include "WebPageGuards.h"

#include "config/LanguageTables.h"
#include "online/FetchUrlText.h"

void WhenPageProcessFails(QWebEnginePage* page, QObject* context,
                          std::function<void(const QString& why)> failed)
{
    QObject::connect(
        page, &QWebEnginePage::renderProcessTerminated, context,
        [failed = std::move(failed)](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            // A normal termination is not reported. Any other status gives the translated reason,
            // and the exit code is ignored.
            if (status != QWebEnginePage::NormalTerminationStatus)
                failed(Translate(QStringLiteral("Message"), QStringLiteral("PageProcessEnded"),
                                 QStringLiteral("the page's process ended")));
        });
}

TNewWindowCatcher::TNewWindowCatcher(std::function<bool(const QString&)> open, QObject* parent)
    : QWebEnginePage(parent), fOpen(std::move(open))
{
}

// On its navigation request, only a web address goes on to fOpen. The page then schedules its own
// deletion and refuses the navigation, so nothing ever loads in it.
bool TNewWindowCatcher::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    if (IsWebUrl(url.toString()) && fOpen)
        fOpen(url.toString());
    deleteLater();
    return false;
}
