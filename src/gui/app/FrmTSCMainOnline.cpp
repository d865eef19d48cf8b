// The window's side of the online services: the update check on its schedule.
#include "FrmTSCMain.h"

#include "config/LanguageTables.h"
#include "online/UpdateCheck.h"
#include "online/UpdateDecision.h"
#include "platform/DateTime.h"

#include <QProcess>

void TFrmTSCMain::DoCheckNewVer(bool showHint)
{
    fShowUpdateHint = showHint;
    // Moved on before the request, so that a failing service is asked only on schedule.
    fConfig.LastUpdate = NowLocalDateTime();
    const int ownBuild = static_cast<int>(fConfig.AppInfo.dwFileVersionLS & 0xFFFF);
    // Without a parent: a check still under way when the window closes must not be destroyed
    // while it runs; it deletes itself, and its report reaches no window.
    auto* check = new TCheckUpdate(ownBuild, UpdateCheckUrl(fConfig.UpdateHost, fIsJP));
    connect(check, &TCheckUpdate::OnFinish, this,
            [this](TCheckUpdate*, const QString& infoFile, const QStringList&,
                   const QString& downLink, int build, const QString&, bool,
                   const TFeatureInfo*) { UpdateChecked(infoFile, downLink, build); });
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    check->start(QThread::IdlePriority);
}

void TFrmTSCMain::UpdateChecked(const QString& infoFile, const QString& downLink, int build)
{
    const int ownBuild = static_cast<int>(fConfig.AppInfo.dwFileVersionLS & 0xFFFF);
    const QString updater = LiveUpdatePath(apppath);
    const TUpdateOutcome outcome = DecideUpdate(ownBuild, build, updater, infoFile, downLink);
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
        if (StartUpdater(updater, {infoFile, LanguageTables().CurrentFile()}))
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
