/*
 * Lists a folder comparison as a two-level tree: each top row is a group, either of equal folders
 * or of one outer folder and a folder inside it, and its children are folders with a check box.
 * Each folder row carries its TFolderEntry pointer, and ticking, removal and the
 * one-tick-per-folder rule all compare rows by that pointer, so the entries must outlive the rows.
 * Every rebuild and bulk change blocks signals, so only a user's tick reaches ItemChanged and
 * FolderTicked.
 */
#include "FolderView.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"

#include <QHeaderView>

namespace {

enum
{
    ColFolder,
    ColSize,
    ColFiles,
    ColReclaimable,
    ColumnCount
};

// Holds the entry pointer as a quintptr in the Folder column.
constexpr int kEntryRole = Qt::UserRole + 1;
// On a group's row: true for equal folders, false for a folder inside another.
constexpr int kEqualRole = Qt::UserRole + 2;

QString Text(const char* key, const char* english)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key),
                     QString::fromLatin1(english));
}

// A row without the role, such as an equal-folders group row, gives a null pointer.
const TFolderEntry* EntryOf(const QTreeWidgetItem* item)
{
    return reinterpret_cast<const TFolderEntry*>(
        item->data(ColFolder, kEntryRole).value<quintptr>());
}

// True when `folder` is `entry` itself or one of its ancestors through Parent; a null entry gives
// false.
bool LiesIn(const TFolderEntry* entry, const TFolderEntry* folder)
{
    for (; entry; entry = entry->Parent) {
        if (entry == folder)
            return true;
    }
    return false;
}

} // namespace

TFolderView::TFolderView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lvfolders"));
    setColumnCount(ColumnCount);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(ColFolder, QHeaderView::Stretch);
    for (const int column : {ColSize, ColFiles, ColReclaimable})
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    Retranslate();
    // itemChanged also fires for check states set in code, which is why Fill, ShowNote,
    // RemoveFolder and ItemChanged block signals.
    connect(this, &QTreeWidget::itemChanged, this, &TFolderView::ItemChanged);
}

void TFolderView::Retranslate()
{
    setHeaderLabels({Text("FolderColumn", "Folder"), Text("FolderSizeColumn", "Size"),
                     Text("FolderFilesColumn", "Files"),
                     Text("FolderReclaimColumn", "Reclaimable")});
}

QTreeWidgetItem* TFolderView::AddFolder(QTreeWidgetItem* group, const TComparedFolder& folder)
{
    auto* item = new QTreeWidgetItem(group);
    item->setText(ColFolder, folder.Path);
    item->setText(ColSize, FormatSize(folder.Size));
    item->setText(ColFiles, QString::number(folder.Files));
    item->setText(ColReclaimable, FormatSize(folder.Freed));
    item->setData(ColFolder, kEntryRole, QVariant::fromValue(quintptr(folder.Entry)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ColFolder, Qt::Unchecked);
    return item;
}

void TFolderView::Fill(const TFolderComparison& comparison)
{
    // Blocked so that the check states set while building do not reach ItemChanged.
    const QSignalBlocker quiet(this);
    clear();
    for (const TEqualFolders& group : comparison.Equal) {
        auto* top = new QTreeWidgetItem(this);
        top->setText(ColFolder, FormatText(Text("EqualFoldersGroup", "%d equal folders"),
                                           {QString::number(group.Folders.size())}));
        top->setText(ColReclaimable, FormatSize(group.ReclaimableBytes));
        top->setData(ColFolder, kEqualRole, true);
        for (const TComparedFolder& folder : group.Folders)
            AddFolder(top, folder);
    }
    for (const TContainedFolder& pair : comparison.Contained) {
        auto* top = new QTreeWidgetItem(this);
        top->setText(
            ColFolder,
            FormatText(Text("ContainedFolderGroup", "Every file has a copy in %s (%s of it)"),
                       {pair.Outer.Path, QStringLiteral("%1%").arg(pair.Share * 100, 0, 'f', 0)}));
        top->setData(ColFolder, kEqualRole, false);
        // The contained group also holds the outer folder's entry, so RemoveFolder drops the group
        // once the outer folder is gone.
        top->setData(ColFolder, kEntryRole, QVariant::fromValue(quintptr(pair.Outer.Entry)));
        top->setFirstColumnSpanned(true);
        AddFolder(top, pair.Inner);
    }
    expandAll();
}

void TFolderView::ShowNote(const QString& note)
{
    const QSignalBlocker quiet(this);
    clear();
    auto* item = new QTreeWidgetItem(this);
    item->setText(ColFolder, note);
    // Only enabled, so the note can be neither ticked nor selected.
    item->setFlags(Qt::ItemIsEnabled);
    item->setFirstColumnSpanned(true);
}

QList<const TFolderEntry*> TFolderView::TickedFolders() const
{
    QList<const TFolderEntry*> ticked;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            const QTreeWidgetItem* item = group->child(j);
            // A folder can sit in several groups, so it is listed once.
            if (item->checkState(ColFolder) == Qt::Checked && !ticked.contains(EntryOf(item)))
                ticked.append(EntryOf(item));
        }
    }
    return ticked;
}

void TFolderView::RemoveFolder(const TFolderEntry* folder)
{
    const QSignalBlocker quiet(this);
    // Whatever lay in it went with it; a group left with one folder is no group.
    for (int i = topLevelItemCount(); i-- > 0;) {
        QTreeWidgetItem* group = topLevelItem(i);
        for (int j = group->childCount(); j-- > 0;) {
            if (LiesIn(EntryOf(group->child(j)), folder))
                delete group->takeChild(j);
        }
        const bool equal = group->data(ColFolder, kEqualRole).toBool();
        // An equal group needs two folders left and a contained group one: three equal folders
        // that lose one keep their group, and losing two drops it.
        if (group->childCount() < (equal ? 2 : 1) || LiesIn(EntryOf(group), folder))
            delete takeTopLevelItem(i);
    }
}

void TFolderView::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Group rows and other columns are ignored.
    if (column != ColFolder || !item->parent())
        return;
    const bool ticked = item->checkState(ColFolder) == Qt::Checked;
    const TFolderEntry* folder = EntryOf(item);
    // A folder listed in several groups shows one tick.
    {
        const QSignalBlocker quiet(this);
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = topLevelItem(i);
            for (int j = 0; j < group->childCount(); ++j) {
                if (EntryOf(group->child(j)) == folder)
                    group->child(j)->setCheckState(ColFolder, item->checkState(ColFolder));
            }
        }
    }
    // Emitted once per user tick, after every copy of the folder was set to match.
    Q_EMIT FolderTicked(folder, ticked);
}
