/*
 * Builds the scan-location list from the machine's disks and the config, and writes the user's
 * choice back into the config. InitPaths first adds the fixed and removable partitions that have a
 * path, sorted by path, then Documents, Desktop and the config's custom folders. Each row is a
 * TDriveItem that carries its own TDriveInfo. Any change to a tick reaches Info.Checked through
 * RowChanged, and btnOKClick rebuilds includePath and includePathCustom from those records. The
 * icon list keeps the folder picture at index 0, and each drive row that has a picture adds one
 * more entry.
 */
#include "FrmSelPath.h"

#include "config/EnvironmentStrings.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/ShellNames.h"

#include <algorithm>
#include <limits>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Widths in pixels of the Path, Total Size and Free Size columns; the constructor also adds them
// up for the list's minimum width.
constexpr int kColumnWidths[] = {371, 150, 150};

// Clamps a byte count to the largest qint64, so a value at or above 2^63 shows as that maximum
// instead of turning negative; smaller values pass unchanged.
qint64 SignedSize(quint64 size)
{
    return static_cast<qint64>(std::min<quint64>(size, std::numeric_limits<qint64>::max()));
}

} // namespace

// A row owns its record, so deleting the row frees it.
class TFrmSelPath::TDriveItem : public QTreeWidgetItem
{
public:
    explicit TDriveItem(const TDriveInfo& info) : Info(info) {}
    // The row's copy of its record; RowChanged keeps Checked in step with the tick, and btnOKClick
    // reads it.
    TDriveInfo Info;
};

// The folder picker defaults to the platform directory dialog, and SetFolderPicker can replace it.
// InitPaths runs here, so the rows show the config as it was at construction.
TFrmSelPath::TFrmSelPath(TAppConfig& config, TDiskSource disks, QWidget* parent)
    : QDialog(parent), fConfig(config), fDisks(std::move(disks))
{
    setObjectName(QStringLiteral("FrmSelPath"));
    setWindowTitle(QStringLiteral("Select Folders"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    fPicker = [](QWidget* owner) { return QFileDialog::getExistingDirectory(owner); };

    const QScreen* display = screen();
    fIconSize = IconSizeForDpi(display ? display->logicalDotsPerInch() : 96.0);
    // Index 0 of fIcons, used by every non-drive row: the theme's folder icon, or the style's when
    // the theme has none.
    fIcons.append(
        QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon)));

    lvpath = new QTreeWidget(this);
    lvpath->setObjectName(QStringLiteral("lvpath"));
    lvpath->setColumnCount(3);
    lvpath->setRootIsDecorated(false);
    lvpath->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvpath->setSelectionMode(QAbstractItemView::SingleSelection);
    lvpath->setAllColumnsShowFocus(true);
    lvpath->setUniformRowHeights(true);
    lvpath->setIconSize(QSize(fIconSize, fIconSize));
    lvpath->header()->setStretchLastSection(false);
    lvpath->header()->setSectionsMovable(false);
    // Minimum list width is both frame sides, the vertical scroll bar and the three columns; with
    // a 1-pixel frame and a 16-pixel bar that is 2 + 16 + 371 + 150 + 150 = 689.
    int listWidth = 2 * lvpath->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < 3; ++column) {
        lvpath->header()->resizeSection(column, kColumnWidths[column]);
        listWidth += kColumnWidths[column];
    }
    lvpath->setMinimumSize(listWidth, 300);

    btnAdd = new QPushButton(QStringLiteral("Browse and add path"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvpath);
    layout->addLayout(buttons);
    // A fixed dialog border: the list is as wide as its columns.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmSelPath::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TFrmSelPath::btnRemoveClick);
    connect(btnOK, &QPushButton::clicked, this, &TFrmSelPath::btnOKClick);
    connect(lvpath, &QTreeWidget::itemChanged, this, &TFrmSelPath::RowChanged);
    lvpath->viewport()->installEventFilter(this);

    InitPaths();
}

TFrmSelPath::~TFrmSelPath() = default;

// Rebuilds every row from scratch, and each tick comes from the config's includePath compared
// without case, so ticks that were not saved with OK are lost.
void TFrmSelPath::InitPaths()
{
    lvpath->clear();
    // Drops the drive icons of an earlier fill but keeps the folder icon at index 0.
    fIcons.erase(fIcons.begin() + 1, fIcons.end());

    // A null list from the source gives no drive rows; the folder rows below are still added.
    const std::unique_ptr<TDiskList> disks = fDisks ? fDisks() : BuildDiskList();
    QList<TDriveInfo> drives;
    for (int d = 0; disks && d < disks->Count(); ++d) {
        const THardDisk* disk = disks->GetDisk(d);
        if (disk->MediaType() != FixedMedia && disk->MediaType() != RemovableMedia)
            continue;
        const QIcon fallback = style()->standardIcon(QStyle::SP_DriveHDIcon);
        const QIcon icon = disk->MediaType() == RemovableMedia
                               ? QIcon::fromTheme(QStringLiteral("drive-removable-media"), fallback)
                               : QIcon::fromTheme(QStringLiteral("drive-harddisk"), fallback);
        for (int p = 0; p < disk->Partitions().Count(); ++p) {
            const TDiskPartition* partition = disk->Partitions().GetDisk(p);
            if (partition->PathName.isEmpty())
                continue;
            TDriveInfo info;
            info.path = partition->PathName;
            info.Checked = fConfig.includePath.contains(info.path, Qt::CaseInsensitive);
            info.displaystr = ShellDisplayName(info.path);
            // Each partition adds its own copy of the disk's icon, so a disk with two partitions
            // takes two indexes.
            info.ImageIndex = icon.isNull() ? -1 : AddIcon(icon);
            info.totalsize = SignedSize(partition->TotalSpace);
            info.freesize = SignedSize(partition->FreeAvailable);
            drives.append(info);
        }
    }
    // Sorted by a plain case-sensitive path comparison; the sort is stable, so equal paths keep
    // their disk order.
    std::stable_sort(drives.begin(), drives.end(),
                     [](const TDriveInfo& a, const TDriveInfo& b) { return a.path < b.path; });
    for (const TDriveInfo& drive : drives)
        AppendRow(drive);

    // After the drives come Documents, Desktop and then the stored custom folders, always in that
    // order. Only the custom rows have add set, so only they go back into includePathCustom.
    AppendRow(FolderRow(ExpandPathTokens(QStringLiteral("%MYDOCUMENTS%")),
                        Translate(QStringLiteral("Message"), QStringLiteral("MyDocument"),
                                  QStringLiteral("Documents")),
                        false));
    AppendRow(FolderRow(
        ExpandPathTokens(QStringLiteral("%DESKTOP%")),
        Translate(QStringLiteral("Message"), QStringLiteral("Desktop"), QStringLiteral("Desktop")),
        false));
    for (const QString& path : fConfig.includePathCustom)
        AppendRow(FolderRow(path, QString(), true));
}

// Called from showEvent, so each opening uses the texts in force at that moment.
void TFrmSelPath::localize()
{
    setWindowTitle(Translate(QStringLiteral("Translation"),
                             QStringLiteral("frmTSCMain.lblLocation.Caption"),
                             QStringLiteral("Locations")));
    lvpath->setHeaderLabels(
        {Translate(QStringLiteral("Message"), QStringLiteral("FolderName"), QStringLiteral("Path")),
         Translate(QStringLiteral("Message"), QStringLiteral("TotalSize"),
                   QStringLiteral("Total Size")),
         Translate(QStringLiteral("Message"), QStringLiteral("FreeSize"),
                   QStringLiteral("Free Size"))});
    btnOK->setText(
        Translate(QStringLiteral("GUI"), QStringLiteral("ButtonOK"), QStringLiteral("Ok")));
    btnAdd->setText(Translate(QStringLiteral("Translation"),
                              QStringLiteral("frmDFSettings.btnAddFolder.caption"),
                              QStringLiteral("Add Folder")));
    btnRemove->setText(Translate(QStringLiteral("Translation"),
                                 QStringLiteral("frmDFSettings.btnRemove.caption"),
                                 QStringLiteral("Remove")));
}

void TFrmSelPath::SetFolderPicker(TFolderPicker picker)
{
    fPicker = std::move(picker);
}

int TFrmSelPath::RowCount() const
{
    return lvpath->topLevelItemCount();
}

const TDriveInfo* TFrmSelPath::Row(int index) const
{
    const TDriveItem* item = RowItem(index);
    return item ? &item->Info : nullptr;
}

// A browsed folder becomes a ticked custom row at the end. An empty answer, or having no picker,
// adds nothing, and picking the same folder twice adds two rows.
void TFrmSelPath::btnAddClick()
{
    const QString folder = fPicker ? fPicker(this) : QString();
    if (folder.isEmpty())
        return;
    TDriveInfo info = FolderRow(folder, QString(), true);
    info.Checked = true;
    AppendRow(info);
}

// Removes the ticked rows, not the selected one. Going from the last row down keeps the lower
// indexes valid, and deleting each taken item frees its record. Drive rows removed this way return
// on the next InitPaths.
void TFrmSelPath::btnRemoveClick()
{
    for (int i = RowCount() - 1; i >= 0; --i) {
        if (lvpath->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete lvpath->takeTopLevelItem(i);
    }
}

// Replaces both lists with the rows' state. A custom row that is not ticked stays in
// includePathCustom but leaves includePath, so it shows unticked next time.
void TFrmSelPath::btnOKClick()
{
    fConfig.includePath.clear();
    fConfig.includePathCustom.clear();
    for (int i = 0; i < RowCount(); ++i) {
        const TDriveInfo& info = RowItem(i)->Info;
        if (info.add)
            fConfig.includePathCustom.append(info.path);
        if (info.Checked)
            fConfig.includePath.append(info.path);
    }
    accept();
}

void TFrmSelPath::showEvent(QShowEvent* event)
{
    localize();
    QDialog::showEvent(event);
}

// Column 0 shows displaystr, or the path when that is empty, with the full path as its tooltip. An
// image index outside fIcons, such as -1, shows no icon.
TFrmSelPath::TDriveItem* TFrmSelPath::AppendRow(const TDriveInfo& info)
{
    auto* item = new TDriveItem(info);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, info.Checked ? Qt::Checked : Qt::Unchecked);
    item->setText(0, info.displaystr.isEmpty() ? info.path : info.displaystr);
    item->setToolTip(0, info.path);
    item->setText(1, FormatSize(info.totalsize));
    item->setText(2, FormatSize(info.freesize));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (info.ImageIndex >= 0 && info.ImageIndex < fIcons.size())
        item->setIcon(0, fIcons[info.ImageIndex]);
    // Added before it is in the list, so building it reports no change.
    lvpath->addTopLevelItem(item);
    return item;
}

// The cast holds because AppendRow is the only code here that puts rows into the list.
TFrmSelPath::TDriveItem* TFrmSelPath::RowItem(int index) const
{
    if (index < 0 || index >= RowCount())
        return nullptr;
    return static_cast<TDriveItem*>(lvpath->topLevelItem(index));
}

// A non-drive row gets the folder icon at index 0 and sizes left at -1, and it is ticked when
// includePath holds the path in any letter case.
TDriveInfo TFrmSelPath::FolderRow(const QString& path, const QString& displayText, bool add) const
{
    TDriveInfo info;
    info.path = path;
    info.displaystr = displayText;
    info.Checked = fConfig.includePath.contains(path, Qt::CaseInsensitive);
    info.ImageIndex = 0;
    info.add = add;
    return info;
}

// Returns the new icon's index; right after InitPaths clears the list, the first drive icon gets
// 1.
int TFrmSelPath::AddIcon(const QIcon& icon)
{
    fIcons.append(icon);
    return static_cast<int>(fIcons.size() - 1);
}

// Only column 0 has a check box. The state is read again from the item, so other changes to column
// 0 leave Checked correct.
void TFrmSelPath::RowChanged(QTreeWidgetItem* item, int column)
{
    if (column == 0)
        static_cast<TDriveItem*>(item)->Info.Checked = item->checkState(0) == Qt::Checked;
}

bool TFrmSelPath::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only left-button presses, double clicks and releases on the list's viewport are handled
    // here; everything else goes the normal way.
    if (watched != lvpath->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
         type != QEvent::MouseButtonRelease))
        return QDialog::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    // The view's own box handling is bypassed: it reacts only inside the small box as the style
    // measures it, and it loses a second click that comes soon enough to be a double click.
    QTreeWidgetItem* item = lvpath->itemAt(mouse->position().toPoint());
    const int row = item ? lvpath->indexOfTopLevelItem(item) : -1;
    // A press or double click only records the row under the mouse (-1 over empty space) and makes
    // it current; the tick flips on release. A double click counts as a new press, so two quick
    // clicks flip the tick twice.
    if (type != QEvent::MouseButtonRelease) {
        fPressedRow = row;
        if (item)
            lvpath->setCurrentItem(item);
        return true;
    }
    // A release over the row that took the press flips its tick. Dragging to another row, or
    // releasing over empty space, flips nothing.
    if (item && row == fPressedRow)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    fPressedRow = -1;
    // Every handled event is consumed, so the view's own selection and check handling never sees
    // it.
    return true;
}
