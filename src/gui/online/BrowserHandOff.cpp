#include "BrowserHandOff.h"

#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/ShellActions.h"
#include "config/TextFormat.h"
#include "online/FetchUrlText.h"

bool OpenInBrowser(QWidget* parent, const QString& url)
{
    if (OpenDocument(url))
        return true;
    TaskMessageDlg(QString(),
                   FormatText(Translate(QStringLiteral("Message"), QStringLiteral("OpenFileFailed"),
                                        QStringLiteral("No program could open \"%s\".")),
                              {url}),
                   mtError, Buttons({mbOK}), parent, mbOK);
    return false;
}

bool OfferBrowser(QWidget* parent, const QString& link, const QString& why,
                  const std::function<bool(const QString&)>& open)
{
    const QString text = FormatText(
        Translate(QStringLiteral("Message"), QStringLiteral("PageNotShown"),
                  QStringLiteral("The page cannot be shown in this window (%s). Open %s in your "
                                 "browser instead?")),
        {why, link});
    if (TaskMessageDlg(QString(), text, mtWarning, Buttons({mbYes, mbNo}), parent, mbYes) !=
        TTaskMessageDialog::Result(mbYes))
        return false;
    return open(link);
}

void WhenPageProcessFails(QWebEnginePage* page, QObject* context,
                          std::function<void(const QString& why)> failed)
{
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, context,
                     [failed = std::move(failed)](QWebEnginePage::RenderProcessTerminationStatus status,
                                                  int) {
                         if (status != QWebEnginePage::NormalTerminationStatus)
                             failed(Translate(QStringLiteral("Message"),
                                              QStringLiteral("PageProcessEnded"),
                                              QStringLiteral("the page's process ended")));
                     });
}

TNewWindowCatcher::TNewWindowCatcher(std::function<bool(const QString&)> open, QObject* parent)
    : QWebEnginePage(parent), fOpen(std::move(open))
{
}

bool TNewWindowCatcher::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    if (IsWebUrl(url.toString()) && fOpen)
        fOpen(url.toString());
    deleteLater();
    return false;
}
