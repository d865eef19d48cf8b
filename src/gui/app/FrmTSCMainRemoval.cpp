// Removing the ticked files: confirmation, the job behind the wait dialog, its messages.
#include "app/OperationLog.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "removal/BackupStep.h"
#include "removal/DeletionJob.h"
#include "removal/FrmWaitting.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/RemovalProgress.h"
#include "review/ResultListView.h"
#include "review/ProtectedFolders.h"
#include "review/ResultModel.h"
#include "search/SearchHolper.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

void TFrmTSCMain::btnDelClick()
{
    if (fRemovalRunning || fScanRunning)
        return;
    TCheckedFiles checked = fRows.CollectCheckedFiles();
    if (checked.isEmpty())
        return;
    // The user decides, but must know when a group is about to lose its last copy, also when
    // the copy meant to stay vanished or changed behind the program's back.
    TDeletionSettings settings;
    settings.RecycleDelete = fConfig.RecycleDelete;
    settings.AutoBackup = fConfig.AutoBackup;
    settings.BackupFolder = fConfig.backPath;
    settings.ContentsCompared = fSearchHolper->ContentsCompared();
    settings.ProtectedFolders = fConfig.protectPath;
    QString question = DeletionDetails(checked, settings) + QStringLiteral("\n\n") +
                       Text("DeleteFiles", "Are you sure you want to delete them?");
    const int lost = CountGroupsWithoutKeptCopy(fRows, true, fConfig.protectPath);
    if (lost > 0)
        question = FormatText(Text("NoCopyLeft", "%d group(s) would keep no copy: every file in "
                                                 "them is ticked, or the copies left unticked "
                                                 "are gone or changed since the scan."),
                              {QString::number(lost)}) +
                   QStringLiteral("\n\n") + question;
    if (ShowMessageDlg(lost > 0 ? mtWarning : mtInformation, question, Buttons({mbYes, mbNo})) !=
        TTaskMessageDialog::Result(mbYes))
        return;

    ReleasePreviewedFile();
    FCanceled = false;
    btnDel->setEnabled(false);
    TKeptCopies kept = CollectKeptCopies(fRows, checked);
    auto job =
        std::make_shared<TDeletionJob>(std::move(checked), std::move(kept), Port(), settings,
                                       FCanceled, fLog.get(), BackupStepTo(settings.BackupFolder));
    fRemovalRunning = true;
    TGeneralThread::Create([job] { job->DeletionJob(); });
    OpenRemovalDialog();
}

QString TFrmTSCMain::DeletionDetails(const TCheckedFiles& checked,
                                     const TDeletionSettings& settings) const
{
    // Protected files stay whatever their ticks say; they are not counted as going.
    const TProtectedFolders protect(settings.ProtectedFolders);
    qint64 bytes = 0;
    qsizetype going = 0;
    for (const PFileData row : checked) {
        if (protect.Protects(row->FileData->FileName()))
            continue;
        ++going;
        bytes += row->FileData->FileSize;
    }
    const QStringList counts{QString::number(going), FormatSize(bytes)};
    QString details;
    // Worded after what the deletion job does with these settings.
    if (RemovalWay(settings) != rwTrash)
        details = FormatText(Text("DeleteAfterBackup",
                                  "%d file(s) (%s) will be deleted for good after a backup to %s."),
                             counts + QStringList{settings.BackupFolder});
    else
        details =
            FormatText(Text("DeleteToTrash", "%d file(s) (%s) will be moved to the trash."), counts);
    if (going < checked.size())
        details += QLatin1Char(' ') +
                   FormatText(Text("ProtectedStay",
                                   "%d ticked file(s) lie in protected folders and stay."),
                              {QString::number(checked.size() - going)});
    return details;
}

void TFrmTSCMain::OpenRemovalDialog()
{
    TfrmWaitting* dialog = WaitDialog();
    dialog->g1->setVisible(true);
    dialog->SetMarquee(false);
    // The job may already have ended while the window got here.
    if (fRemovalRunning)
        dialog->exec();
}

qintptr TFrmTSCMain::RemovalProgress(const TWindowMessage& message)
{
    TfrmWaitting* dialog = WaitDialog();
    switch (message.LParam) {
    case rpJobStart:
        lvfile->setEnabled(false);
        dialog->g1->setVisible(true);
        break;
    case rpJobEnd:
        lvfile->setEnabled(true);
        dialog->g1->setVisible(false);
        fRemovalRunning = false;
        UpdateDeleteButton();
        dialog->CloseDialog();
        break;
    case rpBackupStart:
        dialog->lblinfo->setText(Text("WaitBackup", "backup files"));
        dialog->SetMaximum(static_cast<int>(message.WParam));
        dialog->SetPosition(0);
        break;
    case rpBackupFile:
    case rpDeleteFile:
        dialog->SetPosition(dialog->Position() + 1);
        break;
    case rpBackupEnd:
        dialog->SetPosition(dialog->Maximum());
        break;
    case rpBackupFailed:
        ShowMessageDlg(mtError, Text("BackupFailed", "Backup Failed:") + message.Text,
                       Buttons({mbOK}));
        break;
    case rpDeleteStart:
        dialog->lblinfo->setText(Text("Deletefile", "delete file(s)"));
        dialog->SetMaximum(static_cast<int>(message.WParam));
        dialog->SetPosition(0);
        break;
    case rpDeleteEnd:
        ShowDeletionResult(message.WParam);
        break;
    case rpDeleteFailed:
        return ConfirmDeleteError(*reinterpret_cast<const TFileData*>(message.WParam),
                                  message.Text);
    default:
        break;
    }
    return 0;
}

void TFrmTSCMain::ShowDeletionResult(quintptr counts)
{
    const quintptr succeeded = counts / 65536;
    const quintptr failed = counts % 65536;
    QString text =
        FormatText(Text("delsucceed", "%d file(s) deleted."), {QString::number(succeeded)});
    if (failed > 0)
        text += QLatin1Char(',') + FormatText(Text("delfailed", "%d file(s) deletion failed"),
                                              {QString::number(failed)});
    TfrmWaitting* dialog = WaitDialog();
    dialog->SetPosition(dialog->Maximum());
    stat1->SetText(text);
    fModel->RemoveDeletedRows();
}

int TFrmTSCMain::ConfirmDeleteError(const TFileData& row, const QString& reason)
{
    // The confirmation said already that protected files stay; their refusal needs no answer.
    if (TProtectedFolders(fConfig.protectPath).Protects(row.FileData->FileName()))
        return deContinue;
    QString text =
        QStringLiteral("%1: \"%2\". ").arg(Text("deletefileerr", ""), row.FileData->FileName());
    if (!reason.isEmpty())
        text += reason + QLatin1Char(' ');
    text += QLatin1Char('\n') + Text("Continuedelete", "");
    const int answer = ShowMessageDlg(mtError, text, Buttons({mbYes, mbNo, mbYesToAll}));
    if (answer == TTaskMessageDialog::Result(mbNo))
        return deStop;
    if (answer == TTaskMessageDialog::Result(mbYesToAll))
        return deContinueSilently;
    return deContinue;
}

void TFrmTSCMain::DeleteOneFile(int row)
{
    // The same checks as a deletion of ticked files: the file must be the one the scan found,
    // and a copy of its group must stay. Run here, without messages, since it is one file.
    const PFileData target = fModel->Row(row);
    ReleasePreviewedFile();
    TCheckedFiles one;
    one.insert(target->FileData->FileName(), target);
    TDeletionSettings settings;
    settings.ContentsCompared = fSearchHolper->ContentsCompared();
    settings.ProtectedFolders = fConfig.protectPath;
    const std::atomic<bool> canceled{false};
    TDeletionJob job(one, CollectKeptCopies(fRows, one), TMessagePort(), settings, canceled,
                     fLog.get(), {});
    job.DeleteCheckedFiles();
    if (target->deleted) {
        fModel->RemoveRow(row);
        UpdateDeleteButton();
        return;
    }
    ShowMessageDlg(mtError,
                   QStringLiteral("%1: \"%2\". %3")
                       .arg(Text("deletefileerr", ""), target->FileData->FileName(), job.LastFailure),
                   Buttons({mbOK}));
}
