#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class TFrmPellSupport;

// The windows that show web pages. They live in a library of their own (libtwinscout-web.so),
// loaded when the first of them opens: the web engine it brings costs more memory and start
// time than the rest of the program together.
class TWebWindows
{
public:
    virtual ~TWebWindows() = default;

    virtual void ShowNewsletter(QWidget* parent, const QString& title, const QString& newsUrl,
                                int msgId, int formWidth, int formHeight, int captionColor) = 0;
    // `form` keeps the support window between calls, so that it is made once.
    virtual bool ShowSupportForm(TFrmPellSupport& client, QPointer<QWidget>& form, QWidget* owner,
                                 const QString& caption) = 0;
};

// The library's one entry; the windows live as long as the process.
extern "C" TWebWindows* TwinscoutWebWindows();

// Where the library is looked for: beside the program (the build tree, a portable copy), then
// in the installed library folder.
QStringList WebLibraryCandidates();

// The windows from the first of `candidates` that loads; null with `why` when none does.
TWebWindows* LoadWebWindows(const QStringList& candidates, QString* why);

// Show a news page or the support site in its window. When none can be made here (no web
// engine, no library), they say why and offer the page to the user's browser instead;
// OpenSupportWindow then returns false.
void OpenNewsWindow(QWidget* parent, const QString& title, const QString& newsUrl, int msgId,
                    int formWidth, int formHeight, int captionColor);
bool OpenSupportWindow(TFrmPellSupport& client, QPointer<QWidget>& form, QWidget* owner,
                       const QString& caption);

// The support site's first page offered to the browser, with `why` it is not shown here; the
// answers count as read when the browser took it.
void OfferSupportInBrowser(TFrmPellSupport& client, QWidget* owner, const QString& why);
