// The window's side of the online services: the update check on its schedule, the news,
// the support center.
#include "config/LanguageTables.h"
#include "FrmTSCMain.h"
#include "MainRibbon.h"
#include "online/SupportCenter.h"
#include "online/UpdateCheck.h"
#include "online/UpdateDecision.h"
#include "online/WebWindows.h"
#include "platform/DateTime.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonCommandIds.h"
#include "RibbonIcons.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

int TFrmTSCMain::OwnBuild() const
{
    // The last of the four version figures.
    return static_cast<int>(fConfig.AppInfo.dwFileVersionLS & 0xFFFF);
}

void TFrmTSCMain::DoCheckNewVer(bool showHint)
{
    fShowUpdateHint = showHint;
    // Moved on before the request, so that a failing service is asked only on schedule.
    fConfig.LastUpdate = NowLocalDateTime();
    // Without a parent: a check still under way when the window closes must not be destroyed
    // while it runs; it deletes itself, and its report reaches no window.
    auto* check = new TCheckUpdate(OwnBuild(), UpdateCheckUrl(fConfig.UpdateHost, fIsJP));
    connect(check, &TCheckUpdate::OnFinish, this,
            [this](TCheckUpdate* sender, const QString& infoFile, const QStringList&,
                   const QString& downLink, int build, const QString&, bool, const TFeatureInfo*) {
                sender->KeepReply();
                UpdateChecked(infoFile, downLink, build);
            });
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    check->start(QThread::IdlePriority);
}

void TFrmTSCMain::UpdateChecked(const QString& infoFile, const QString& downLink, int build)
{
    // The saved reply is the updater's to read; on every other way out it is removed.
    bool handedOn = false;
    const auto discardReply = qScopeGuard([&] {
        if (!handedOn && !infoFile.isEmpty())
            QFile::remove(infoFile);
    });
    const QString updater = LiveUpdatePath(apppath);
    const TUpdateOutcome outcome = DecideUpdate(OwnBuild(), build, updater, infoFile, downLink);
    if (outcome == TUpdateOutcome::NoUpdate) {
        if (fShowUpdateHint)
            ShowMessageDlg(mtInformation, Text("nonewver", "No effective update found."),
                           Buttons({mbOK}));
        return;
    }
    if (ShowMessageDlg(mtInformation,
                       Text("newver", "A new version is found. Do you want an upgrade now?"),
                       Buttons({mbYes, mbNo})) != TTaskMessageDialog::Result(mbYes))
        return;
    if (outcome == TUpdateOutcome::AskRunUpdater) {
        handedOn = StartUpdater(updater, {infoFile, LanguageTables().CurrentFile()});
        if (handedOn)
            close();
        return;
    }
    if (!OpenLink(downLink))
        ReportShellFailure("OpenFileFailed", "No program could open \"%s\".", downLink);
}

bool TFrmTSCMain::StartUpdater(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void TFrmTSCMain::StartNewsCheck()
{
    const QString langCode =
        Translate(QStringLiteral("Translation"), QStringLiteral("LangCode"), QString());
    // Parentless for the same reason as the update check; the window hears of it by message.
    auto* news = new TGetNews(Port(), fConfig.UpdateHost, kNewsProduct, fConfig.MsgIds, langCode);
    connect(news, &QThread::finished, news, &QObject::deleteLater);
    news->start();
}

void TFrmTSCMain::NewsChecked(const TGetNews& news)
{
    newinfo = news.GetFirstNews();
    if (newinfo.id > 0 && uirb)
        uirb->SetPageVisible(QStringLiteral("TabMsg"), true);
    if (fPellSupport)
        MarkSupportUnread(fPellSupport->GetMessageCount() > 0);
}

void TFrmTSCMain::ShowNews()
{
    if (newinfo.id <= 0) {
        ShowMessageDlg(mtInformation, Text("NoNews", "You have no unread message."),
                       Buttons({mbOK}));
        return;
    }
    ShowNewsletter(newinfo);
    fConfig.MsgIds = AppendReadNewsId(fConfig.MsgIds, newinfo.id);
    newinfo.id = -1;
}

void TFrmTSCMain::ShowNewsletter(const TNewsInfo& item)
{
    OpenNewsWindow(this, item.title, item.url, item.id, item.width, item.height, item.color);
}

void TFrmTSCMain::InitPellSupport()
{
    const QString site = SupportSiteUrl(fConfig.SupportHost);
    if (fIsJP || site.isEmpty() || fPellSupport)
        return;
    fPellSupport =
        new TFrmPellSupport(site, fConfig.SetupGUID, kSupportProduct, fConfig.SetupVer, true, this);
    // Marked as soon as the count is known, whichever of it and the news check comes first.
    connect(fPellSupport, &TFrmPellSupport::UnreadFetched, this,
            [this](int count) { MarkSupportUnread(count > 0); });
    fPellSupport->GetMessage();
}

void TFrmTSCMain::ShowSupportCenter()
{
    InitPellSupport();
    if (fPellSupport && ShowSupportWindow(*fPellSupport))
        MarkSupportUnread(false);
}

bool TFrmTSCMain::ShowSupportWindow(TFrmPellSupport& client)
{
    const TRibbonCommand* command = FindRibbonCommand(RibbonIds::Cmd_support);
    const QString caption = command && command->Label.IsSet() ? command->Label.Translated()
                                                              : QStringLiteral("Support Center");
    return OpenSupportWindow(client, fSupportForm, this, caption);
}

void TFrmTSCMain::MarkSupportUnread(bool unread)
{
    const TRibbonCommand* command = FindRibbonCommand(RibbonIds::Cmd_support);
    if (!uirb || !command || unread == fSupportMarked)
        return;
    fSupportMarked = unread;
    SetRibbonCommandIcon(*uirb, *command,
                         unread ? SupportUnreadIcon() : RibbonCommandIcon(command->NameText()));
}
