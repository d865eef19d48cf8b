// Removing the ticked files: confirmation, the job behind the wait dialog, its messages.
#include "app/OperationLog.h"
#include "app/ScanSettings.h"
#include "app/StatusLabel.h"
#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "removal/BackupStep.h"
#include "removal/DeletionJob.h"
#include "removal/FrmWaitting.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/LinkReport.h"
#include "removal/RemovalProgress.h"
#include "removal/RemovalReport.h"
#include "review/FolderView.h"
#include "review/ProtectedFolders.h"
#include "review/ResultListView.h"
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
    TDeletionSettings settings;
    settings.RecycleDelete = fConfig.RecycleDelete;
    settings.AutoBackup = fConfig.AutoBackup;
    settings.BackupFolder = fConfig.backPath;
    settings.ProtectedFolders = fConfig.protectPath;
    // A similar picture differs from its kept copy by design; every other check still holds.
    settings.CompareBytes = !PictureResult();
    // Only what the list shows is checked here, so the question comes at once; whether the
    // copies meant to stay are still there is the job's to find out, and it keeps a group's
    // last copy whatever the ticks say.
    QSet<PFileData> staying;
    const int allTicked = CountGroupsWithoutKeptCopy(fRows, false, fConfig.protectPath, &staying);
    QString question = DeletionDetails(checked, settings, staying) + QStringLiteral("\n\n") +
                       Text("DeleteFiles", "Are you sure you want to delete them?");
    if (allTicked > 0)
        question = CountedText(Text("AllCopiesTicked",
                                    "In %d group every file is ticked. A group always keeps its "
                                    "last copy, so the files of that group stay.|In %d groups "
                                    "every file is ticked. A group always keeps its last copy, "
                                    "so the files of those groups stay."),
                               allTicked, {QString::number(allTicked)}) +
                   QStringLiteral("\n\n") + question;
    // Similar pictures differ in their bytes: the user must not take them for copies.
    if (PictureResult())
        question = FormatText(Text("DeleteSimilarPictures",
                                   "Compare mode: %s. These files are similar pictures, not byte "
                                   "copies: they differ, so the byte comparison before deleting "
                                   "does not apply. Compare them before you delete."),
                              {CompareModeText(fResultMode)}) +
                   QStringLiteral("\n\n") + question;
    if (ShowMessageDlg(allTicked > 0 || PictureResult() ? mtWarning : mtInformation, question,
                       Buttons({mbYes, mbNo})) != TTaskMessageDialog::Result(mbYes))
        return;

    ReleasePreviewedFile();
    FCanceled = false;
    btnDel->setEnabled(false);
    fLinking = false;
    fRemovalWay = RemovalWay(settings);
    fRemovalSummary = TRemovalSummary();
    fRemovalRunning = true;
    // Everything that reads the disk or walks the whole list runs on the job's thread; the
    // rows stay as they are meanwhile, since no scan, filter or tick can change them.
    TGeneralThread::Create([rows = &fRows, checked = std::move(checked), port = Port(), settings,
                            canceled = &FCanceled, log = fLog.get()] {
        TDeletionJob job(checked, CollectKeptCopies(*rows, checked), port, settings, *canceled, log,
                         BackupStepTo(settings.BackupFolder));
        job.DeletionJob();
    });
    OpenRemovalDialog();
}

QString TFrmTSCMain::DeletionDetails(const TCheckedFiles& checked,
                                     const TDeletionSettings& settings,
                                     const QSet<PFileData>& staying) const
{
    // Protected files and the files of groups ticked whole stay whatever their ticks say; they
    // are not counted as going.
    const TProtectedFolders protect(settings.ProtectedFolders);
    qint64 bytes = 0;
    qsizetype going = 0;
    qsizetype protectedFiles = 0;
    for (const PFileData row : checked) {
        if (protect.Protects(row->FileData->FileName())) {
            ++protectedFiles;
            continue;
        }
        if (staying.contains(row))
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
        details = FormatText(Text("DeleteToTrash", "%d file(s) (%s) will be moved to the trash."),
                             counts);
    if (protectedFiles > 0)
        details += QLatin1Char(' ') +
                   FormatText(Text("ProtectedStay",
                                   "%d ticked file(s) lie in protected folders and stay."),
                              {QString::number(protectedFiles)});
    return details;
}

void TFrmTSCMain::OpenRemovalDialog()
{
    TfrmWaitting* dialog = WaitDialog();
    SetRemovalTitle(fRemovalWay == rwBackupThenForGood);
    dialog->lblinfo->clear();
    dialog->g1->setVisible(true);
    dialog->SetMarquee(false);
    dialog->SetPosition(0);
    // The job may already have ended while the window got here.
    if (fRemovalRunning)
        dialog->exec();
}

void TFrmTSCMain::SetRemovalTitle(bool backingUp)
{
    QString title;
    if (backingUp)
        title = Text("WaitBackingUp", "Backing up files");
    else if (fRemovalWay == rwTrash)
        title = Text("WaitTrashing", "Moving files to the trash");
    else
        title = Text("WaitDeleting", "Deleting files");
    WaitDialog()->setWindowTitle(title);
}

qintptr TFrmTSCMain::RemovalProgress(const TWindowMessage& message)
{
    if (fLinking && message.LParam != rpJobStart && message.LParam != rpJobEnd)
        return LinkProgress(message);
    TfrmWaitting* dialog = WaitDialog();
    switch (message.LParam) {
    case rpJobStart:
        lvfile->setEnabled(false);
        lvfolders->setEnabled(false);
        dialog->g1->setVisible(true);
        break;
    case rpJobEnd:
        lvfile->setEnabled(true);
        lvfolders->setEnabled(true);
        dialog->g1->setVisible(false);
        fRemovalRunning = false;
        UpdateDeleteButton();
        dialog->CloseDialog();
        // After the job has let go, so that it is not held while the user reads.
        if (fRemovalSummary.Kept() + fRemovalSummary.Failed() > 0)
            QMetaObject::invokeMethod(this, &TFrmTSCMain::ShowRemovalReport, Qt::QueuedConnection);
        break;
    case rpBackupStart:
        SetRemovalTitle(true);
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
        SetRemovalTitle(false);
        dialog->lblinfo->setText(Text("Deletefile", "delete file(s)"));
        dialog->SetMaximum(static_cast<int>(message.WParam));
        dialog->SetPosition(0);
        break;
    case rpDeleteSummary:
        fRemovalSummary = *reinterpret_cast<const TRemovalSummary*>(message.WParam);
        break;
    case rpDeleteEnd:
        ShowDeletionResult();
        break;
    case rpDeleteFailed:
        // The job sums up every file that stays; the user reads it once, at the end.
        return deContinueSilently;
    default:
        break;
    }
    return 0;
}

void TFrmTSCMain::ShowDeletionResult()
{
    // Counted from the rows, which the 16-bit counts of the message cannot hold beyond 65535.
    int removed = 0;
    for (size_t i = 0; i < fRows.RowCount(); ++i)
        removed += fRows.Row(i)->deleted ? 1 : 0;
    TfrmWaitting* dialog = WaitDialog();
    dialog->SetPosition(dialog->Maximum());
    fRemovalStatus = RemovalStatusText(fRemovalWay, removed, fRemovalSummary);
    stat1->SetText(fRemovalStatus);
    fModel->RemoveDeletedFiles();
    RemoveEmptiedFolders();
}

void TFrmTSCMain::ShowRemovalReport()
{
    const bool failures = fRemovalSummary.Failed() > 0;
    const QString report =
        RemovalReportText(fRemovalSummary, {}, fLinking ? LinkFailedHeading() : QString());
    ShowMessageDlg(failures ? mtWarning : mtInformation,
                   fRemovalStatus + QStringLiteral("\n\n") + report, Buttons({mbOK}));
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
    settings.ProtectedFolders = fConfig.protectPath;
    settings.CompareBytes = !PictureResult();
    const std::atomic<bool> canceled{false};
    TDeletionJob job(one, CollectKeptCopies(fRows, one), TMessagePort(), settings, canceled,
                     fLog.get(), {});
    job.DeleteCheckedFiles();
    if (target->deleted) {
        fModel->RemoveDeletedFiles();
        UpdateDeleteButton();
        return;
    }
    ShowMessageDlg(
        mtError,
        QStringLiteral("%1: \"%2\". %3")
            .arg(Text("deletefileerr", ""), target->FileData->FileName(), job.LastFailure),
        Buttons({mbOK}));
}
