/*
 * Lists the backup archives of a folder in a checkable tree: one top-level row per archive, whose
 * children are read on first expand and show each file and what a restore would do with it.
 * Restore reads the ticked archives to count their files and ask about replaced ones, then runs
 * RestoreCheckedArchives on a worker thread under a modal wait dialog that is fed by queued calls,
 * and reports afterwards. Delete asks, then recycles the ticked archives and removes their rows.
 * While a restore runs, fRunning keeps both buttons off and both handlers idle; FStop is the flag
 * the worker reads to stop.
 */
#include "FrmBackup.h"

#include "config/CountedText.h"
#include "config/FormTexts.h"
#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "FrmLinkUndo.h"
#include "removal/ArchiveContents.h"
#include "removal/BackupList.h"
#include "removal/FrmWaitting.h"
#include "removal/GeneralThread.h"

#include <memory>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data roles on column 0 of an archive row: its path, whether its children have been read,
// and its byte size.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLoadedRole = Qt::UserRole + 1;
constexpr int kSizeRole = Qt::UserRole + 2;
// How many paths a question or report names before it sums up the rest.
constexpr qsizetype kNamedPaths = 15;

// Translated text from the Message section, with `def` as the fallback.
QString Message(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Joins at most kNamedPaths names with line breaks; with 20 paths it names 15 and adds a line for
// the 5 more.
QString NamedPaths(const QStringList& paths)
{
    QStringList shown = paths.mid(0, kNamedPaths);
    if (paths.size() > kNamedPaths)
        shown.append(FormatText(Message("AndMore", "... and %d more"),
                                {QString::number(paths.size() - kNamedPaths)}));
    return shown.join(QLatin1Char('\n'));
}

// A fault wins over the target, so a refused entry never shows where it would go.
QString TargetText(const TArchiveEntry& entry)
{
    if (!entry.fault.isEmpty())
        return FormatText(Message("RestoreRefused", "refused: %s"), {entry.fault});
    switch (RestoreTargetOf(entry)) {
    case rtFree:
        return Message("RestoreTargetFree", "goes back");
    case rtSame:
        return Message("RestoreTargetSame", "already there");
    case rtReplaced:
        return Message("RestoreTargetReplaced", "replaces the file there");
    case rtBlocked:
        return Message("RestoreTargetBlocked", "blocked: no file in its place");
    }
    return QString();
}

} // namespace

TfrmBackup::TfrmBackup(const QString& backupFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      fFolder(backupFolder)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Restore"));
    setModal(true);
    // Wider than the two columns of old: a backup's files show where they go and what happens.
    resize(800, 420);

    // Column 0 stretches; size, file count and restore outcome fit their contents.
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setColumnCount(4);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setAllColumnsShowFocus(true);
    lvFiles->header()->setStretchLastSection(false);
    lvFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvFiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvFiles->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lvFiles->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);

    btnRestore = new QPushButton(QStringLiteral("Restore"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // Both start disabled; UpdateButtons turns them on once a row is ticked.
    for (QPushButton* button : {btnRestore, btnDelete}) {
        button->setEnabled(false);
        button->setMinimumSize(100, 29);
        button->setAutoDefault(false);
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    btnUndoLinks = new QPushButton(this);
    btnUndoLinks->setObjectName(QStringLiteral("btnUndoLinks"));
    btnUndoLinks->setAutoDefault(false);
    // Hidden until SetLinkJournals gives it a folder to work on.
    btnUndoLinks->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUndoLinks);
    buttons->addStretch(1);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvFiles, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Changes on child rows or in other columns, such as the restore text in column 3, do not
    // touch the buttons.
    connect(lvFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !item->parent())
            UpdateButtons();
    });
    // Archive contents are read lazily, on the first expand of a row.
    connect(lvFiles, &QTreeWidget::itemExpanded, this, &TfrmBackup::FillArchiveRow);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmBackup::btnRestoreClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmBackup::btnDeleteClick);
    // Modal link-undo dialog over the journals set by SetLinkJournals.
    connect(btnUndoLinks, &QPushButton::clicked, this, [this] {
        TFrmLinkUndo undo(fJournalFolder, fLogPath, this);
        undo.exec();
    });
}

void TfrmBackup::SetLinkJournals(const QString& journalFolder, const QString& logPath)
{
    fJournalFolder = journalFolder;
    fLogPath = logPath;
    btnUndoLinks->setText(Message("UndoLinksButton", "Undo links..."));
    btnUndoLinks->setVisible(true);
}

TfrmBackup::~TfrmBackup() = default;

// localize runs on each show; the archive list is read only on the first.
void TfrmBackup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    localize();
    if (!fListed) {
        fListed = true;
        ListBackupArchives(fFolder);
    }
}

void TfrmBackup::localize()
{
    ApplyLanguageFont(*this);
    // The title's translation key is the object name plus .Caption, with the current title as the
    // fallback.
    setWindowTitle(Translate(QStringLiteral("Translation"),
                             objectName() + QStringLiteral(".Caption"), windowTitle()));
    for (QPushButton* button : {btnRestore, btnDelete})
        LocalizeButton(*button, objectName(), button->text());
    lvFiles->setHeaderLabels({Message("FileName", "Name"), Message("FileSize", "Size"),
                              Message("ArchiveFiles", "Files"),
                              Message("ArchiveOnRestore", "On restore")});
}

void TfrmBackup::ListBackupArchives(const QString& folder)
{
    // Blocked signals keep clear and the new rows' check states from firing itemChanged;
    // UpdateButtons runs once at the end instead.
    const QSignalBlocker quiet(lvFiles);
    lvFiles->clear();
    QList<QTreeWidgetItem*> rows;
    // The free function of the same name reads the folder; this method only builds the rows.
    for (const TNodeData& node : ::ListBackupArchives(folder)) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, node.caption);
        row->setText(1, FormatSize(node.filesize));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, kPathRole, node.filename);
        row->setData(0, kSizeRole, node.filesize);
        row->setToolTip(0, node.filename);
        // A negative item count marks a damaged archive: its count cell is greyed and it gets no
        // expand arrow.
        if (node.itemCount < 0) {
            row->setText(2, Message("ArchiveDamaged", "damaged"));
            row->setForeground(2, palette().brush(QPalette::Disabled, QPalette::Text));
        } else {
            row->setText(2, QString::number(node.itemCount));
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The arrow shows before any child exists, so the first expand can fill the row.
            row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        rows.append(row);
    }
    lvFiles->addTopLevelItems(rows);
    UpdateButtons();
}

void TfrmBackup::FillArchiveRow(QTreeWidgetItem* row)
{
    // Child rows and rows already filled are skipped, so each row is read at most once, even when
    // collapsed and expanded again.
    if (row->parent() || row->data(0, kLoadedRole).toBool())
        return;
    // Marked before reading, so a failed read is not retried on the next expand either.
    row->setData(0, kLoadedRole, true);
    const QSignalBlocker quiet(lvFiles);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TArchiveContents contents = ReadArchiveContents(row->data(0, kPathRole).toString());
    QList<QTreeWidgetItem*> files;
    // An unreadable archive gets one text child with the reason, followed by any files the read
    // still returned.
    if (!contents.error.isEmpty()) {
        auto* line = new QTreeWidgetItem;
        line->setText(0, FormatText(Message("ArchiveOpenErr", "The archive \"%s\" cannot be "
                                                              "opened: %s."),
                                    {row->data(0, kPathRole).toString(), contents.error}));
        files.append(line);
    }
    for (const TArchiveEntry& entry : contents.files) {
        auto* line = new QTreeWidgetItem;
        line->setText(0, entry.name);
        line->setToolTip(0, entry.name);
        line->setText(1, FormatSize(entry.size));
        line->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        line->setText(3, TargetText(entry));
        files.append(line);
    }
    row->addChildren(files);
    QApplication::restoreOverrideCursor();
}

QStringList TfrmBackup::CheckedArchives() const
{
    QStringList archives;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvFiles->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            archives.append(row->data(0, kPathRole).toString());
    }
    return archives;
}

// Linear search over the top-level rows; null when none holds `archive`.
QTreeWidgetItem* TfrmBackup::RowOf(const QString& archive) const
{
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        if (lvFiles->topLevelItem(i)->data(0, kPathRole).toString() == archive)
            return lvFiles->topLevelItem(i);
    }
    return nullptr;
}

// Restore follows Delete: both are on only with no restore running and at least one archive
// ticked.
void TfrmBackup::UpdateButtons()
{
    btnDelete->setEnabled(!fRunning && !CheckedArchives().isEmpty());
    btnRestore->setEnabled(btnDelete->isEnabled());
}

void TfrmBackup::btnDeleteClick()
{
    if (fRunning)
        return;
    // Counts the ticked rows and sums their stored sizes for the question.
    int count = 0;
    qint64 bytes = 0;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvFiles->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked) {
            ++count;
            bytes += row->data(0, kSizeRole).toLongLong();
        }
    }
    if (count == 0)
        return;
    // A backup is the only way back for the files it holds.
    const QString question =
        CountedText(Message("DeleteBackupsAsk",
                            "Move %d backup (%s) to the trash? The files in it can then no "
                            "longer be restored here.|Move %d backups (%s) to the trash? The "
                            "files in them can then no longer be restored here."),
                    count, {QString::number(count), FormatSize(bytes)});
    // Anything but Yes, closing the message included, leaves the backups alone.
    if (ShowMessage(mtConfirmation, question, Buttons({mbYes, mbNo})) !=
        TTaskMessageDialog::Result(mbYes))
        return;
    RecycleCheckedArchives();
    UpdateButtons();
}

void TfrmBackup::RecycleCheckedArchives()
{
    RecycleArchives(CheckedArchives());
}

QStringList TfrmBackup::RecycleArchives(const QStringList& archives)
{
    // The free function returns the archives that actually went; only their rows are deleted, so
    // one that failed keeps its row and its tick.
    const QStringList gone = ::RecycleCheckedArchives(archives);
    for (const QString& archive : gone)
        delete RowOf(archive);
    return gone;
}

// Called from the restore worker through a blocking queued call, so the rows are touched on the
// window thread.
QStringList TfrmBackup::RecycleOnWindowThread(const QStringList& archives)
{
    const QStringList gone = RecycleArchives(archives);
    // A restored backup that could not go keeps its row, marked, so it is not restored twice
    // by mistake.
    for (const QString& archive : archives) {
        // A row is looked up only for archives that stayed.
        if (QTreeWidgetItem* row = gone.contains(archive) ? nullptr : RowOf(archive))
            row->setText(3, Message("ArchiveRestored", "restored"));
    }
    return gone;
}

// Built once on first use and kept as a child of this dialog; its Cancel button and its rejection
// both ask the restore to stop.
TfrmWaitting* TfrmBackup::WaitDialog()
{
    if (!WaitForm) {
        WaitForm = new TfrmWaitting(this);
        WaitForm->btn1->setText(Translate(QStringLiteral("GUI"), QStringLiteral("ButtonCancel"),
                                          QStringLiteral("Cancel")));
        connect(WaitForm->btn1, &QPushButton::clicked, this, &TfrmBackup::StopRestore);
        connect(WaitForm, &QDialog::rejected, this, &TfrmBackup::StopRestore);
    }
    return WaitForm;
}

// Only sets FStop for the worker and says so in the wait dialog; outside a restore it does
// nothing.
void TfrmBackup::StopRestore()
{
    if (!fRunning)
        return;
    FStop = true;
    WaitForm->lblinfo->setText(
        Message("RestoreStopping", "Stopping after the file being written..."));
}

int TfrmBackup::ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons)
{
    return TaskMessageDlg(QString(), text, type, buttons, this,
                          TTaskMessageDialog::DefaultKindFor(buttons));
}

// Reads each archive on the window thread under a wait cursor, adding up all its files for the
// progress bar and collecting, once each, the names of faultless entries that would replace
// another file.
bool TfrmBackup::ConfirmReplacements(const QStringList& archives, qint64* fileCount)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList replaced;
    *fileCount = 0;
    for (const QString& archive : archives) {
        const TArchiveContents contents = ReadArchiveContents(archive);
        *fileCount += contents.files.size();
        for (const TArchiveEntry& entry : contents.files) {
            if (entry.fault.isEmpty() && RestoreTargetOf(entry) == rtReplaced &&
                !replaced.contains(entry.name))
                replaced.append(entry.name);
        }
    }
    QApplication::restoreOverrideCursor();
    // Nothing would be replaced: no question is asked and the restore goes ahead.
    if (replaced.isEmpty())
        return true;
    // With 20 replaced names: the count 20, then 15 names and the "... and 5 more" line, then the
    // final question.
    const QString question =
        FormatText(Message("RestoreReplaces",
                           "%d file(s) are in the way with other content. The restore moves them "
                           "to the trash and puts the backed-up files in their place:"),
                   {QString::number(replaced.size())}) +
        QStringLiteral("\n\n") + NamedPaths(replaced) + QStringLiteral("\n\n") +
        Message("RestoreAsk", "Restore now?");
    return ShowMessage(mtConfirmation, question, Buttons({mbYes, mbNo})) ==
           TTaskMessageDialog::Result(mbYes);
}

void TfrmBackup::btnRestoreClick()
{
    // Order matters: confirm, run (which blocks until the job has ended), report, then re-enable
    // the buttons.
    const QStringList archives = CheckedArchives();
    if (archives.isEmpty() || fRunning)
        return;
    qint64 fileCount = 0;
    if (!ConfirmReplacements(archives, &fileCount))
        return;
    RunRestore(archives, fileCount);
    ReportRestore();
    UpdateButtons();
}

void TfrmBackup::RunRestore(const QStringList& archives, qint64 fileCount)
{
    // Resets the stop flag and the report and disables both buttons before the job starts, so a
    // second click meanwhile does nothing.
    TfrmWaitting* wait = WaitDialog();
    FStop = false;
    fRunning = true;
    fReport = {};
    UpdateButtons();
    // The bar counts files, so a backup of many files moves it too.
    wait->SetMarquee(false);
    // Clamped to 1..INT_MAX: a selection of no files still gets a bar of length 1, and a huge
    // count fits the int.
    wait->SetMaximum(int(qBound(qint64(1), fileCount, qint64(INT_MAX))));
    wait->SetPosition(0);
    wait->lblinfo->clear();
    wait->btn1->setEnabled(true);

    // The job reaches the dialog only through queued calls; the dialog outlives the job, as
    // it waits below until the job has ended.
    QPointer<TfrmBackup> self(this);
    // Posts `call` to the window thread through qApp; it runs only while the dialog still exists.
    auto post = [self](std::function<void()> call) {
        QMetaObject::invokeMethod(
            qApp,
            [self, call] {
                if (self)
                    call();
            },
            Qt::QueuedConnection);
    };
    // Files of the backups finished before the current one; the job's thread alone uses it.
    const auto filesBefore = std::make_shared<qint64>(0);
    TRestoreEvents events;
    events.Extracting = [post, self](const QString& archive) {
        post([self, archive] { self->WaitForm->lblinfo->setText(archive); });
    };
    events.ItemProgress = [post, self, filesBefore](const QString& archive, qint64 done,
                                                    qint64 count) {
        // The position counts across archives: after a first archive of 10 files, file 3 of the
        // second is at 13.
        const qint64 position = *filesBefore + done;
        // When an archive's last file is reported, its count joins filesBefore for the archives
        // after it.
        if (done == count)
            *filesBefore += count;
        post([self, archive, done, count, position] {
            // Once stopping, progress no longer overwrites the stopping text.
            if (self->FStop)
                return;
            self->WaitForm->lblinfo->setText(FormatText(
                Message("RestoreProgress", "%s: file %d of %d"),
                {QFileInfo(archive).fileName(), QString::number(done), QString::number(count)}));
            self->WaitForm->SetPosition(int(qMin<qint64>(position, INT_MAX)));
        });
    };
    // Blocks the worker until the window thread has recycled the restored archives and updated
    // their rows, then hands it the list that went.
    events.Recycle = [self](const QStringList& restored) {
        QStringList gone;
        QMetaObject::invokeMethod(
            self.data(), [&] { gone = self->RecycleOnWindowThread(restored); },
            Qt::BlockingQueuedConnection);
        return gone;
    };
    // A failure disables Cancel and leaves the dialog showing the failure text.
    events.Failed = [post, self](const QString&, const TExtractResult&) {
        post([self] {
            self->WaitForm->lblinfo->setText(Message("RestoreFailed", "Restore failed"));
            self->WaitForm->btn1->setEnabled(false);
        });
    };
    events.Finished = [post, self] { post([self] { self->WaitForm->CloseDialog(); }); };

    bool done = false;
    // The worker captures `done` by reference; that stays valid because the loop below does not
    // return until the posted call has set it.
    TGeneralThread::Create([this, archives, events, &done, post] {
        TRestoreReport report = RestoreCheckedArchives(archives, FStop, events);
        // The report reaches fReport on the window thread; done is set in the same call.
        post([this, report, &done] {
            fReport = report;
            done = true;
            // A failure leaves the wait dialog up with its text until the user closes it.
            if (report.status != esFailed)
                WaitForm->CloseDialog();
        });
    });
    // Modal until the dialog closes, whether at the job's end, by Cancel, or by the user after a
    // failure.
    wait->exec();
    // Closed while the job still writes: it stops after the current file.
    QEventLoop loop;
    // Keeps handling events, the queued calls included, until the job's final call has run;
    // without this wait that call would write to stack variables no longer alive.
    while (!done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // fReport is complete here, so an archive stopped midway can get its row marked.
    fRunning = false;
    if (QTreeWidgetItem* row = RowOf(fReport.partlyRestored))
        row->setText(3, Message("ArchivePartly", "partly restored"));
}

void TfrmBackup::ReportRestore()
{
    // Builds one paragraph per part of the report and shows them together, as an error when the
    // restore failed.
    const TRestoreReport& report = fReport;
    QStringList lines;
    if (!report.restored.isEmpty())
        lines.append(FormatText(Message("RestoreDone", "%d backup(s) restored:"),
                                {QString::number(report.restored.size())}) +
                     QLatin1Char('\n') + NamedPaths(report.restored));
    if (!report.partlyRestored.isEmpty())
        lines.append(FormatText(Message("RestorePartly",
                                        "Stopped in the middle of \"%s\": the files restored so "
                                        "far are in place; the backup stays, so restoring it "
                                        "again finishes it."),
                                {report.partlyRestored}));
    if (report.status == esFailed) {
        QStringList reasons;
        // Uses the per-file errors that carry a message; the overall failure error is used only
        // when none of them does.
        for (const TExtractItem& item : report.failure.items) {
            // Every reason names its file.
            if (!item.error.isEmpty())
                reasons.append(item.error.contains(item.name)
                                   ? item.error
                                   : item.name + QStringLiteral(": ") + item.error);
        }
        if (reasons.isEmpty())
            reasons.append(report.failure.error);
        lines.append(FormatText(Message("RestoreFailedIn",
                                        "Restore failed in \"%s\"; no backup was moved to the "
                                        "trash:"),
                                {report.failedArchive}) +
                     QLatin1Char('\n') + NamedPaths(reasons));
    }
    if (!report.replacedToTrash.isEmpty())
        lines.append(
            Message("RestoreReplacedList", "These files were in the way and went to the trash:") +
            QLatin1Char('\n') + NamedPaths(report.replacedToTrash));
    // Only a stop with nothing restored, fully or partly, gets this line; a stop after some work
    // is covered by the parts above.
    if (report.status == esStopped && report.restored.isEmpty() && report.partlyRestored.isEmpty())
        lines.append(Message("RestoreNone", "The restore was stopped before any file."));
    // When no part applies, no message is shown at all.
    if (lines.isEmpty())
        return;
    ShowMessage(report.status == esFailed ? mtError : mtInformation,
                lines.join(QStringLiteral("\n\n")), Buttons({mbOK}));
}
