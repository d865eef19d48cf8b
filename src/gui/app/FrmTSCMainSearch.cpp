// The scan: from the Scan button to the filled list, through the worker's progress messages.
#include "app/MessageRelay.h"
#include "app/ScanProgressText.h"
#include "app/ScanSettings.h"
#include "app/ScanSummary.h"
#include "app/StatusLabel.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "removal/FrmWaitting.h"
#include "review/FolderView.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/RibbonCommandIds.h"
#include "search/DigestCache.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <time.h>

namespace {

// Milliseconds since the system started, as a 32-bit tick count; never 0, which means
// "no search yet".
quint32 TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ticks = static_cast<quint32>(static_cast<quint64>(now.tv_sec) * 1000 +
                                            static_cast<quint64>(now.tv_nsec) / 1000000);
    return ticks == 0 ? 1 : ticks;
}

} // namespace

void TFrmTSCMain::btnScanClick()
{
    const QString text = edPath->text();
    if (text.isEmpty() || text == FolderListText({})) {
        ShowMessageDlg(mtError, Text("NoFolder", ""), Buttons({mbOK}));
        return;
    }
    curFilters = fConfig.includeKeywords.join(QLatin1Char('\n'));
    StartScan();
}

void TFrmTSCMain::StartScan()
{
    // A removal that goes on behind a closed wait dialog still writes into the rows.
    if (fConfig.includePath.isEmpty() || fRemovalRunning)
        return;
    const QStringList folders = SearchableFolders();
    if (folders.isEmpty())
        return;
    // A hand-edited Config.ini can ask for sizes no file has; that is not "no duplicates".
    if (IsImpossibleSizeRange(fConfig.MinSize, fConfig.MaxSize)) {
        ShowMessageDlg(
            mtError,
            FormatText(Text("SizeRangeImpossible",
                            "The maximum size (%d bytes) is below the minimum size "
                            "(%d bytes), so no file can match."),
                       {QString::number(fConfig.MaxSize), QString::number(fConfig.MinSize)}),
            Buttons({mbOK}));
        return;
    }
    // The new result replaces the one the search reads, and is listed as found.
    StopResultSearch();
    fListedPatterns.clear();
    ClearResultList();
    const TScanSettings scan =
        ScanSettingsFor(fConfig.CompareMode, fConfig.MinSize, fConfig.MaxSize);
    // The configured exclusions start from the defaults: what the user removed stays removed.
    fSearchHolper->SetExclusionListComplete(true);
    fSearchHolper->SetDigestCachePath(fConfig.DigestCache ? TDigestCache::DefaultPath()
                                                          : QString());
    // An exact scan keeps what the folder view compares.
    fSearchHolper->SetKeepListedFiles(scan.Mode == dtMd5);
    fSearchHolper->SetSimilarity(fConfig.Similarity);
    if (scan.Valid &&
        fSearchHolper->FindDuplicateFiles(fRelay, scan.Mode, folders, fConfig.includeKeywords,
                                          fConfig.excludePathCustom, fConfig.excludeKeywordsCustom,
                                          scan.MinSize, scan.MaxSize) == 0) {
        fScanRunning = true;
        fResultMode = fConfig.CompareMode;
        fResultSimilarity = fConfig.Similarity;
    }
    // The ticks went with the rows.
    UpdateDeleteButton();
}

QStringList TFrmTSCMain::SearchableFolders()
{
    QStringList found;
    QStringList missing;
    for (const QString& folder : fConfig.includePath)
        (QFileInfo(folder).isDir() ? found : missing).append(folder);
    if (missing.isEmpty())
        return found;
    // A folder on a drive that is not mounted, or deleted since it was chosen, would otherwise
    // just find nothing, which reads as "no duplicates there".
    const QString list = missing.join(QLatin1Char('\n'));
    if (found.isEmpty())
        ShowMessageDlg(
            mtError,
            Text("NoFolderExists", "None of the chosen folders exists, so nothing is searched:") +
                QLatin1Char('\n') + list,
            Buttons({mbOK}));
    else
        ShowMessageDlg(mtWarning,
                       Text("FolderMissing", "These chosen folders do not exist or are not "
                                             "folders, so they are not searched:") +
                           QLatin1Char('\n') + list,
                       Buttons({mbOK}));
    return found;
}

void TFrmTSCMain::ClearResultList()
{
    ReleasePreviewedFile();
    fModel->BeginFill();
    fRows.ClearResultList();
    fModel->SetChangedFiles({});
    fModel->EndFill();
    lvfolders->clear();
    // A new scan is shown in its own order.
    fModel->SetGroupSort({});
}

int TFrmTSCMain::FillResultList(bool filtered)
{
    const TDuplicateResult* result = fSearchHolper->DuplicateResult();
    // One reset for the whole fill: 200,000 rows take a few dozen milliseconds, and letting
    // the list paint in between would show it half built.
    fModel->SetPictureMode(PictureResult());
    fModel->BeginFill();
    const int added = result ? fRows.FillResultList(*result, filtered) : 0;
    if (!result)
        fRows.ClearResultList();
    fModel->EndFill();
    return added;
}

void TFrmTSCMain::ShowSearchResult(quint32 elapsedMs)
{
    if (fScanStopped) {
        // The engine keeps only groups whose files were all compared; the user chooses whether
        // such a part is worth showing.
        WaitDialog()->CloseDialog();
        if (ShowMessageDlg(mtConfirmation,
                           Text("KeepFoundSoFar",
                                "The scan was stopped. Keep what was found so far? Only groups "
                                "whose files were all compared are shown; others may be missing."),
                           Buttons({mbYes, mbNo})) != TTaskMessageDialog::Result(mbYes))
            fSearchHolper->ClearResult();
    }
    FillResultList(false);
    // Pixel sizes widen the size column.
    if (PictureResult())
        lvfile->FitNarrowColumns();
    ShowFolderComparison();
    const QString text = ScanSummaryText(fRows.FCount, static_cast<qint64>(fRows.RowCount()),
                                         static_cast<qint64>(elapsedMs / 1000));
    tmrInfo->stop();
    // A stopped search lists only the groups it finished; others may be missing.
    stat1->SetText(fScanStopped ? StoppedScanText() : text);
    btnResume->setText(Text("ResumeScan", "Resume scan"));
    btnResume->setVisible(fScanStopped);
    // Name and size miss copies that were renamed; one click compares the contents instead.
    const bool offerExact = fRows.FCount == 0 && !fScanStopped && fResultMode == 0;
    if (offerExact) {
        stat1->SetText(text + QLatin1Char(' ') +
                       FormatText(Text("NoneByNameAndSize",
                                       "Compare mode: %s; copies with other names are not found "
                                       "this way."),
                                  {CompareModeText(0)}));
        btnExactMatch->setText(
            FormatText(Text("ScanExactMatch", "Search again: %s"), {CompareModeText(2)}));
    }
    btnExactMatch->setVisible(offerExact);
    UpdateDeleteButton();
    lvfile->viewport()->update();
    WaitDialog()->CloseDialog();
    if (!SearchedText().isEmpty())
        StartResultSearch();
    ReportSkipped();
}

QString TFrmTSCMain::StoppedScanText()
{
    QString text =
        FormatText(Text("ScanStoppedKept", "Stopped: %d groups found so far; the scan did not "
                                           "finish."),
                   {QString::number(fRows.FCount)});
    if (!fConfig.DigestCache)
        text += QLatin1Char(' ') + Text("ResumeReadsAll", "The digest cache is off: a resumed "
                                                          "scan reads every file again.");
    return text;
}

void TFrmTSCMain::ResumeScan()
{
    btnResume->hide();
    // The same folders and settings again; every digest read before comes from the cache.
    btnScanClick();
}

void TFrmTSCMain::ScanAgainExactly()
{
    btnExactMatch->hide();
    // As if chosen in the menu, so that the ribbon shows the mode the next result was made with.
    if (uirb)
        RibbonToggled(RibbonIds::Cmd_ComAll, true);
    else
        fConfig.CompareMode = 2;
    btnScanClick();
}

void TFrmTSCMain::ReportSkipped()
{
    const QList<TSkippedPath> skipped =
        fSearchHolper->Skipped() ? fSearchHolper->Skipped()->List() : QList<TSkippedPath>();
    if (skipped.isEmpty())
        return;
    // Copies in what was passed by are not in the list: the user must not read it as complete.
    const QString summary = FormatText(Text("SkippedCount", "%d item(s) could not be searched; "
                                                            "copies there are not in the result."),
                                       {QString::number(skipped.size())});
    stat1->SetText(stat1->text() + QLatin1Char(' ') + summary);
    constexpr qsizetype kShown = 20;
    QStringList lines;
    for (qsizetype i = 0; i < skipped.size() && i < kShown; ++i)
        lines.append(skipped.at(i).Path + QStringLiteral(" (") + SkipReasonText(skipped.at(i)) +
                     QLatin1Char(')'));
    if (skipped.size() > kShown)
        lines.append(QStringLiteral("\u2026"));
    ShowMessageDlg(mtWarning, summary + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                   Buttons({mbOK}));
}

void TFrmTSCMain::SearchProgress(const TWindowMessage& message)
{
    switch (message.WParam) {
    case psSearchStart:
        fScanRunning = true;
        fScanStopped = false;
        UpdateDeleteButton();
        FTickt = TickCount();
        ClearResultList();
        fRows.FCount = 0;
        stat1->SetText(QString());
        btnExactMatch->hide();
        btnResume->hide();
        InfoMsg.clear();
        gPos = 0;
        tmrInfo->start();
        OpenScanDialog();
        break;
    case psCollectStart:
        InfoMsg = Text("BeginCountFiles", "Preparing for scan...");
        break;
    case psFolderDone:
        InfoMsg = FormatText(Text("CountFiles", "%d files were scanned..."),
                             {QString::number(message.LParam)});
        break;
    case psCollectDone:
        WaitDialog()->SetPosition(0);
        WaitDialog()->SetMaximum(static_cast<int>(message.LParam));
        InfoMsg = FormatText(Text("EndCountFiles", ""), {QString::number(message.LParam)});
        break;
    case psHashFile:
        ++gPos;
        // Most messages come too soon after the last to be seen and carry no path.
        if (!message.Text.isEmpty())
            InfoMsg = Text("HashFiles", "Current Files:") + message.Text;
        break;
    case psGroupStart:
        InfoMsg = Text("CountResult", "Calculating scan results...");
        break;
    case psSearchDone:
        fScanRunning = false;
        if (fSearchHolper)
            ShowSearchResult(TickCount() - FTickt);
        break;
    default:
        break;
    }
}

void TFrmTSCMain::OpenScanDialog()
{
    TfrmWaitting* dialog = WaitDialog();
    dialog->setWindowTitle(Text("Scanning", "Scanning..."));
    dialog->lblinfo->clear();
    dialog->lblprogress->clear();
    dialog->g1->setVisible(true);
    dialog->SetMarquee(true);
    dialog->btn1->setText(
        Translate(QStringLiteral("GUI"), QStringLiteral("ButtonCancel"), QStringLiteral("Cancel")));
    // Modal until the last message closes it; the messages keep coming inside.
    dialog->exec();
}

void TFrmTSCMain::tmrInfoTimer()
{
    TfrmWaitting* dialog = WaitDialog();
    const TScanCounters* counters = fSearchHolper ? fSearchHolper->Counters() : nullptr;
    QString info = InfoMsg;
    if (counters && fScanRunning) {
        const TScanProgressView view = ScanProgressView(*counters);
        // The walk reports a folder only once those before it are done; this count moves.
        if (view.Stage == ssListing && view.FilesListed > 0)
            info = FormatText(Text("CountFiles", "%d files were scanned..."),
                              {QString::number(view.FilesListed)});
        dialog->lblprogress->setText(ScanProgressText(view));
    }
    const QFontMetrics metrics(dialog->lblinfo->font());
    dialog->lblinfo->setText(metrics.elidedText(info, Qt::ElideMiddle, dialog->lblinfo->width()));
    dialog->SetPosition(gPos != 0 ? gPos : dialog->Maximum());
}
