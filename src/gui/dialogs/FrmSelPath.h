#pragma once

#include "config/AppConfig.h"
#include "dialogs/DiskInfo.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QIcon>
#include <QList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The record behind one row of the folder list.
struct TDriveInfo
{
    QString displaystr; // empty: show path
    QString path;
    int ImageIndex = -1; // into the dialog's icon list; -1 = none
    qint64 totalsize = -1;
    qint64 freesize = -1;
    bool Checked = false;
    bool add = false; // a user folder, remembered in includePathCustom
};

// Chooses what the scan walks: drives, the documents folder, the desktop and browsed-in
// folders. Checked rows become includePath and user folders includePathCustom on OK; closing
// otherwise leaves both as they were. Built once; rows keep their state between openings.
class TFrmSelPath : public QDialog
{
    Q_OBJECT

public:
    using TDiskSource = std::function<std::unique_ptr<TDiskList>()>;
    using TFolderPicker = std::function<QString(QWidget* parent)>; // empty = cancelled

    // An empty disk source reads this machine's disks.
    TFrmSelPath(TAppConfig& config, TDiskSource disks, QWidget* parent = nullptr);
    ~TFrmSelPath() override;

    void InitPaths();
    void localize();
    void SetFolderPicker(TFolderPicker picker);

    int RowCount() const;
    // nullptr when out of range.
    const TDriveInfo* Row(int index) const;
    QTreeWidget* PathList() const { return lvpath; }
    int IconSize() const { return fIconSize; }

    void btnAddClick();
    void btnRemoveClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    // A click anywhere on a row, its small box included, flips the row's tick.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TDriveItem;

    TDriveItem* AppendRow(const TDriveInfo& info);
    TDriveItem* RowItem(int index) const;
    TDriveInfo FolderRow(const QString& path, const QString& displayText, bool add) const;
    int AddIcon(const QIcon& icon);
    void RowChanged(QTreeWidgetItem* item, int column);

    TAppConfig& fConfig;
    TDiskSource fDisks;
    TFolderPicker fPicker;
    int fIconSize = 16;
    QList<QIcon> fIcons; // index 0: the folder picture of non-drive rows

    QTreeWidget* lvpath = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnOK = nullptr;
    int fPressedRow = -1;
};
