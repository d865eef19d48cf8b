#pragma once

#include "config/MsgDlg.h"
#include "removal/RestoreArchive.h"

#include <atomic>
#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmWaitting;

// The backups of the backup folder, one row each with its time, size and file count; a row
// opens to the files it holds and where they go. Ticked backups are restored (their files
// back to their paths, then the backups to the trash) or moved to the trash as they are.
class TfrmBackup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBackup(const QString& backupFolder, QWidget* parent = nullptr);
    ~TfrmBackup() override;

    void localize();
    // Where replacements by links keep their journals, and the log; shows "Undo links...".
    void SetLinkJournals(const QString& journalFolder, const QString& logPath);
    void ListBackupArchives(const QString& folder);
    void btnRestoreClick();
    void btnDeleteClick();
    void UpdateButtons();
    // Moves every ticked backup to the trash and removes its row; a failure keeps the row.
    void RecycleCheckedArchives();

    QTreeWidget* lvFiles = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnUndoLinks = nullptr;
    TfrmWaitting* WaitDialog();
    // What the last restore did; for the window's report and for tests.
    const TRestoreReport& LastReport() const { return fReport; }

protected:
    void showEvent(QShowEvent* event) override;
    // Every message of the dialog; returns the clicked button's result. Tests answer it.
    virtual int ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons);

private:
    QStringList CheckedArchives() const;
    QTreeWidgetItem* RowOf(const QString& archive) const;
    void FillArchiveRow(QTreeWidgetItem* row);
    // Lists the files that a restore of `archives` would put in place of others; false when
    // the user then declines.
    bool ConfirmReplacements(const QStringList& archives, qint64* fileCount);
    void RunRestore(const QStringList& archives, qint64 fileCount);
    void ReportRestore();
    // Moves the backups to the trash and removes the rows of those that went.
    QStringList RecycleArchives(const QStringList& archives);
    QStringList RecycleOnWindowThread(const QStringList& archives);
    void StopRestore();

    QString fFolder;
    QString fJournalFolder;
    QString fLogPath;
    TfrmWaitting* WaitForm = nullptr;
    std::atomic<bool> FStop{false};
    bool fRunning = false;
    bool fListed = false;
    TRestoreReport fReport;
};
