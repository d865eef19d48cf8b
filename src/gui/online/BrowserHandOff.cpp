/*
 * Opens web addresses with the system's default handler, and asks the user first when a page
 * cannot be shown inside the program.
 */
#include "BrowserHandOff.h"

#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/ShellActions.h"
#include "config/TextFormat.h"

bool OpenInBrowser(QWidget* parent, const QString& url)
{
    if (OpenDocument(url))
        return true;
    // When nothing opens the address, the user sees it in an error box and the caller gets false.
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
    // Any answer other than Yes returns false without calling open.
    if (TaskMessageDlg(QString(), text, mtWarning, Buttons({mbYes, mbNo}), parent, mbYes) !=
        TTaskMessageDialog::Result(mbYes))
        return false;
    return open(link);
}
