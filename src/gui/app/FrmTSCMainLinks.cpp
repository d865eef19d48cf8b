// Replacing the ticked files by links to the copies their groups keep: the choice of link,
// the confirmation, the job behind the wait dialog and its end.
#include "app/StatusLabel.h"
#include "config/CountedText.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "FrmTSCMain.h"
#include "removal/FrmWaitting.h"
#include "removal/GeneralThread.h"
#include "removal/KeptCopyGuard.h"
#include "removal/LinkJob.h"
#include "removal/LinkReport.h"
#include "removal/RemovalProgress.h"
#include "review/ProtectedFolders.h"
#include "review/ResultModel.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <sys/stat.h>

namespace {

// The three link kinds in the order the menu lists them; OfferLinkKinds labels actions 0, 1 and 2
// by position, so a new order here must be matched there, or the menu shows wrong labels and
// disables the wrong entry.
constexpr TLinkKind kKinds[] = {TLinkKind::Reflink, TLinkKind::HardLink, TLinkKind::SymLink};

// Whether any ticked file could share blocks with its copy: tried on the file system of
// each, never guessed from its name.
bool ReflinkWorksForAny(const TCheckedFiles& checked)
{
    // At most 16 distinct devices are probed. The first ticked file met on a device stands for
    // every file on that device: 40 ticked files on 3 devices cost at most 3 probes.
    constexpr int kMostTried = 16;
    QSet<quint64> tried;
    for (const PFileData row : checked) {
        const quint64 device = row->FileData->Device();
        if (tried.contains(device))
            continue;
        tried.insert(device);
        const QString path = row->FileData->FileName();
        // The first device that reports success ends the search with true; a device that fails is
        // not asked again.
        if (ReflinkWorks(QFileInfo(path).path(), path))
            return true;
        if (tried.size() >= kMostTried)
            break;
    }
    return false;
}

} // namespace

// The button starts disabled. Each action stores its kind in its data and hands that kind to
// LinkCheckedFiles when triggered; the labels are left empty until the menu opens.
void TFrmTSCMain::BuildLinkButton()
{
    btnLink = new QPushButton(pnl1);
    btnLink->setObjectName(QStringLiteral("btnLink"));
    btnLink->setEnabled(false);
    pmLink = new QMenu(btnLink);
    for (const TLinkKind kind : kKinds) {
        // Empty on purpose: OfferLinkKinds writes the text each time the menu is about to show.
        QAction* action = pmLink->addAction(QString());
        action->setData(static_cast<int>(kind));
        connect(action, &QAction::triggered, this, [this, kind] { LinkCheckedFiles(kind); });
    }
    btnLink->setMenu(pmLink);
    // Reflink availability depends on the ticks, so it is worked out again on every opening rather
    // than once here.
    connect(pmLink, &QMenu::aboutToShow, this, &TFrmTSCMain::OfferLinkKinds);
}

void TFrmTSCMain::OfferLinkKinds()
{
    const QList<QAction*> actions = pmLink->actions();
    actions.at(0)->setText(Text("LinkReflink", "Reflinks: files of their own that share blocks"));
    actions.at(1)->setText(Text("LinkHard", "Hard links: one file under both names"));
    actions.at(2)->setText(Text("LinkSym", "Symbolic links to the kept copy"));
    // Probes the devices of the currently ticked files. When none can share blocks, only the
    // reflink entry is disabled and its tooltip says why; hard and symbolic links stay offered.
    const bool reflinks = ReflinkWorksForAny(fRows.CollectCheckedFiles());
    actions.at(0)->setEnabled(reflinks);
    actions.at(0)->setToolTip(reflinks ? QString()
                                       : Text("LinkNoReflinks",
                                              "The file systems of the ticked files cannot share "
                                              "blocks between files."));
    // A QMenu shows no action tooltips unless this is set, so the reason for the disabled reflink
    // entry would otherwise stay hidden.
    pmLink->setToolTipsVisible(true);
}

// Counts the files the job will really replace, and the space that frees, for the confirmation
// text. Files of groups ticked whole (staying) and files under protected folders are left out of
// both figures.
QString TFrmTSCMain::LinkDetails(TLinkKind kind, const TCheckedFiles& checked,
                                 const QSet<PFileData>& staying) const
{
    const TProtectedFolders protect(fConfig.protectPath);
    qint64 bytes = 0;
    qsizetype going = 0;
    for (const PFileData row : checked) {
        if (staying.contains(row) || protect.Protects(row->FileData->FileName()))
            continue;
        ++going;
        // A file with other names keeps its blocks through them, unless they are shared.
        if (kind == TLinkKind::Reflink || !row->FileData->OtherLinks)
            bytes += row->FileData->FileSize;
    }
    // FormatText fills the placeholders in order: the count goes into %d and the size into %s.
    const QStringList counts{QString::number(going), FormatSize(bytes)};
    switch (kind) {
    case TLinkKind::Reflink:
        return FormatText(Text("LinkWillReflink",
                               "%d file(s) will be replaced by reflinks to the copies their "
                               "groups keep: %s in shared blocks. Each stays a file of its own "
                               "with its owner, mode, times and attributes."),
                          counts);
    case TLinkKind::HardLink:
        return FormatText(Text("LinkWillHard",
                               "%d file(s) will be replaced by hard links to the copies their "
                               "groups keep, which frees %s. Each name then leads to the same "
                               "file: an edit through one changes the other, and owners, modes "
                               "and times become the kept copy's."),
                          counts);
    case TLinkKind::SymLink:
        return FormatText(Text("LinkWillSym",
                               "%d file(s) will be replaced by symbolic links to the copies "
                               "their groups keep, which frees %s. Moving or deleting a kept "
                               "copy breaks its links."),
                          counts);
    }
    // Reached only if kind holds none of the three enumerators; the question then starts with the
    // blank line alone.
    return {};
}

void TFrmTSCMain::LinkCheckedFiles(TLinkKind kind)
{
    // A link gives the kept picture's bytes under the other name: that is not the same file.
    if (fRemovalRunning || fScanRunning || PictureResult())
        return;
    TCheckedFiles checked = fRows.CollectCheckedFiles();
    if (checked.isEmpty())
        return;
    QSet<PFileData> staying;
    // Returns how many groups have every file ticked and puts their files into staying, which
    // LinkDetails leaves out of its counts.
    const int allTicked = CountGroupsWithoutKeptCopy(fRows, false, fConfig.protectPath, &staying);
    QString question = LinkDetails(kind, checked, staying) + QStringLiteral("\n\n") +
                       Text("LinkSure", "Replace them? The Restore window can undo it.");
    if (allTicked > 0)
        question = CountedText(Text("LinkAllCopiesTicked",
                                    "In %d group every file is ticked; its files stay as they "
                                    "are.|In %d groups every file is ticked; their files stay "
                                    "as they are."),
                               allTicked, {QString::number(allTicked)}) +
                   QStringLiteral("\n\n") + question;
    // Hard links always get a warning, since the two names then share one file; the other kinds
    // warn only when whole groups stay.
    if (ShowMessageDlg(kind == TLinkKind::HardLink || allTicked > 0 ? mtWarning : mtConfirmation,
                       question, Buttons({mbYes, mbNo})) != TTaskMessageDialog::Result(mbYes))
        return;

    // The preview lets go of its file before the job replaces it.
    ReleasePreviewedFile();
    FCanceled = false;
    btnDel->setEnabled(false);
    btnLink->setEnabled(false);
    // fLinking makes RemovalProgress pass this job's messages to LinkProgress; fLinked counts its
    // successes from zero.
    fLinking = true;
    fLinkKind = kind;
    fLinked = 0;
    fRemovalSummary = TRemovalSummary();
    // Set before the thread starts: the job's end clears it, and OpenRemovalDialog skips exec when
    // that end has already come.
    fRemovalRunning = true;
    const TLinkSettings settings{kind, TLinkJournal::FolderIn(fConfig.DataPath),
                                 fConfig.protectPath};
    // The job gets pointers to fRows and FCanceled, so both must outlive it; checked is moved in
    // and is not read here afterwards.
    TGeneralThread::Create([rows = &fRows, checked = std::move(checked), port = Port(), settings,
                            canceled = &FCanceled, log = fLog.get()] {
        TLinkJob job(checked, CollectKeptCopies(*rows, checked), port, settings, *canceled, log);
        job.LinkJob();
    });
    OpenRemovalDialog();
}

// Receives every message of a link job except rpJobStart and rpJobEnd, which RemovalProgress
// handles for both jobs.
qintptr TFrmTSCMain::LinkProgress(const TWindowMessage& message)
{
    TfrmWaitting* dialog = WaitDialog();
    switch (message.LParam) {
    case rpDeleteStart:
        dialog->setWindowTitle(Text("WaitLinking", "Replacing files by links"));
        dialog->lblinfo->setText(Text("Linkfile", "replace file(s)"));
        // WParam of rpDeleteStart holds the number of files; each rpDeleteFile then moves the bar
        // on by one.
        dialog->SetMaximum(static_cast<int>(message.WParam));
        dialog->SetPosition(0);
        break;
    case rpDeleteFile:
        dialog->SetPosition(dialog->Position() + 1);
        break;
    case rpDeleteDone:
        // Successes are counted apart from the bar's position, and it is this count that the
        // status text reports.
        ++fLinked;
        break;
    case rpDeleteSummary:
        // WParam carries the address of the job's summary; it is copied at once, so that rpJobEnd
        // in RemovalProgress can decide from it whether ShowRemovalReport is queued.
        fRemovalSummary = *reinterpret_cast<const TRemovalSummary*>(message.WParam);
        break;
    case rpDeleteEnd:
        dialog->SetPosition(dialog->Maximum());
        fRemovalStatus = LinkStatusText(fLinkKind, fLinked, message.Value, fRemovalSummary);
        stat1->SetText(fRemovalStatus);
        // Ticked and counted as reclaimable no more: their space is given back already.
        fModel->RemoveDeletedFiles();
        break;
    case rpDeleteFailed:
        // Summed up once, at the end.
        return deContinueSilently;
    default:
        break;
    }
    return 0;
}
