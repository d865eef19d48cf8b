#pragma once

#include "config/AppConfig.h"
#include "config/MsgDlg.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// What the scan leaves out (name keywords and folders) and which folders are protected. The
// lists are edited here and reach the settings only on OK.
class TfrmDFSettings : public QDialog
{
    Q_OBJECT

public:
    // The tag of a row of lstExclude, kept in Qt::UserRole.
    static constexpr int kTagKeyword = 1;
    static constexpr int kTagFolder = 2;

    explicit TfrmDFSettings(TAppConfig& config, QWidget* parent = nullptr);

    void localize();

    void btnAddkeyClick();
    void btnAddFolderClick();
    void btnRemoveClick();
    void btnAddProtectClick();
    void btnRemoveProtectClick();
    void btnOKClick();

protected:
    // The folder picker; empty when cancelled.
    virtual QString PickFolder();
    // The keyword prompt; false when cancelled.
    virtual bool AskKeyword(QString& text);
    // A message box with the translated buttons; the clicked button's result.
    virtual int ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons);
    void showEvent(QShowEvent* event) override;

private:
    void FillLists();

    TAppConfig& fConfig;

    QListWidget* lstExclude = nullptr;
    QPushButton* btnAddkey = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnRemove = nullptr;
    QLabel* lblProtect = nullptr;
    QListWidget* lstProtect = nullptr;
    QPushButton* btnAddProtect = nullptr;
    QPushButton* btnRemoveProtect = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
