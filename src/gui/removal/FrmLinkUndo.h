#pragma once

#include "config/MsgDlg.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// The runs that replaced files by links, newest first, each with its time, link count and
// kind. Ticked runs are undone: every link that is still as the run made it becomes a file of
// its own again, with the replaced file's content, owner, mode, times and attributes.
class TFrmLinkUndo : public QDialog
{
    Q_OBJECT

public:
    TFrmLinkUndo(const QString& journalFolder, const QString& logPath, QWidget* parent = nullptr);

    void ListRuns();
    void btnUndoClick();

    QTreeWidget* lvRuns = nullptr;
    QPushButton* btnUndo = nullptr;
    QLabel* lblInfo = nullptr;

protected:
    // Every message of the dialog; returns the clicked button's result. Tests answer it.
    virtual int ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons);

private:
    QStringList CheckedRuns() const;

    QString fFolder;
    QString fLogPath;
};
