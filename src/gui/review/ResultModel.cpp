/*
 * Presents the shared TResultRows as a flat table: one row per file, the name column checkable,
 * and each row coloured by the parity of its group. The group sort is held in fSort. EndFill and
 * header clicks reorder the groups inside fRows, and ApplyGroupSort moves persistent indexes so
 * selections follow their rows. Changes to ticks, colours, picture mode and titles emit change
 * signals, and tick changes also report the new checked count. A refill of fRows has to sit
 * between BeginFill and EndFill, which wrap a model reset.
 */
#include "ResultModel.h"

#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "config/UserDateText.h"
#include "review/PictureCompare.h"

// Config colours are packed with red in the low byte, then green, then blue: 0x0000FF gives pure
// red.
QColor ColorFromConfig(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

// The group key of each column, in column order; in picture mode the size column maps to Pixels
// instead.
constexpr TGroupKey kColumnKeys[] = {TGroupKey::Name,    TGroupKey::Path,
                                     TGroupKey::Size,    TGroupKey::Modified,
                                     TGroupKey::Created, TGroupKey::Reclaimable};

} // namespace

int ColumnOfGroupKey(TGroupKey key)
{
    // Pixels sorts by the size column, so its arrow shows there; a key found in no column gives
    // -1.
    if (key == TGroupKey::Pixels)
        return TResultModel::ColSize;
    for (int column = 0; column < static_cast<int>(std::size(kColumnKeys)); ++column) {
        if (kColumnKeys[column] == key)
            return column;
    }
    return -1;
}

int ConfigFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Inverse of ColorFromConfig; alpha is dropped.
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

TResultModel::TResultModel(TResultRows& rows, QObject* parent)
    : QAbstractTableModel(parent),
      fRows(rows), fHeaderTexts{QStringLiteral("Name"),         QStringLiteral("Path"),
                                QStringLiteral("Size"),         QStringLiteral("Date Modified"),
                                QStringLiteral("Date Created"), QStringLiteral("Reclaimable")}
{
    const TAppConfig defaults;
    SetGroupColors(defaults.GroupColor1, defaults.GroupColor2);
}

void TResultModel::BeginFill()
{
    beginResetModel();
}

void TResultModel::EndFill()
{
    // The reorder happens inside the reset, so views never see the unsorted order. With ScanOrder,
    // rows keep the order they were filled in.
    if (fSort.Key != TGroupKey::ScanOrder)
        fRows.ReorderGroups(GroupOrder(fRows, fSort));
    endResetModel();
}

void TResultModel::SetGroupSort(const TGroupSort& sort)
{
    fSort = sort;
    ApplyGroupSort();
    // The signal goes out even when the sort is unchanged, so the header arrow is always resynced.
    Q_EMIT GroupSortChanged(fSort);
}

void TResultModel::HeaderClicked(int column)
{
    // Columns with no entry in kColumnKeys are ignored.
    if (column < 0 || column >= static_cast<int>(std::size(kColumnKeys)))
        return;
    const TGroupKey key =
        fPictureMode && column == ColSize ? TGroupKey::Pixels : kColumnKeys[column];
    SetGroupSort(NextGroupSort(fSort, key));
}

void TResultModel::ApplyGroupSort()
{
    // With no rows nothing moves, but fSort is still kept for the next EndFill.
    if (rowCount() == 0)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // For each old row, moved gives its new row. When moved is empty, persistent indexes are left
    // untouched.
    const std::vector<size_t> moved = fRows.ReorderGroups(GroupOrder(fRows, fSort));
    if (!moved.empty()) {
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        // Example: swapping groups A (rows 0 and 1) and B (row 2) gives moved {1, 2, 0}, so a
        // selection on row 2 follows B to row 0. Invalid indexes, and rows past the map, become
        // invalid.
        for (const QModelIndex& index : before)
            after.append(
                index.isValid() && static_cast<size_t>(index.row()) < moved.size()
                    ? this->index(static_cast<int>(moved[static_cast<size_t>(index.row())]),
                                  index.column())
                    : QModelIndex());
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TResultModel::RemoveDeletedRows()
{
    beginResetModel();
    fRows.RemoveDeletedRows();
    endResetModel();
}

void TResultModel::RemoveDeletedFiles()
{
    beginResetModel();
    fRows.RemoveDeletedFiles();
    endResetModel();
}

void TResultModel::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // A single row is removed with exact row signals, while the bulk removals above reset the
    // whole model.
    beginRemoveRows({}, row, row);
    fRows.RemoveRow(static_cast<size_t>(row));
    endRemoveRows();
}

void TResultModel::ChecksChanged()
{
    // For ticks changed outside setData and SetRowsChecked; the whole name column is refreshed in
    // one signal.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, ColName), index(rowCount() - 1, ColName), {Qt::CheckStateRole});
}

void TResultModel::SetHeaderTexts(const QStringList& texts)
{
    // Extra texts are ignored, and columns with no text keep their current title.
    for (int i = 0; i < ColumnCount && i < texts.size(); ++i)
        fHeaderTexts[i] = texts.at(i);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void TResultModel::SetGroupColors(int color1, int color2)
{
    fGroupBrush1 = QBrush(ColorFromConfig(color1));
    fGroupBrush2 = QBrush(ColorFromConfig(color2));
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                           {Qt::BackgroundRole});
}

void TResultModel::SetPictureMode(bool on)
{
    // The size column is refreshed because it gains or drops the pixel size.
    if (fPictureMode == on)
        return;
    fPictureMode = on;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, ColSize), index(rowCount() - 1, ColSize));
}

void TResultModel::SetRowsChecked(const QList<int>& rows, bool checked)
{
    // first and last span the valid rows touched, so one dataChanged covers them all. Example:
    // rows {7, 2, 99} in a 50-row list tick rows 2 and 7 and signal 2 to 7.
    int first = rowCount();
    int last = -1;
    for (const int row : rows) {
        const PFileData data = Row(row);
        if (!data)
            continue;
        data->Checked = checked;
        first = qMin(first, row);
        last = qMax(last, row);
    }
    if (last < 0)
        return;
    Q_EMIT dataChanged(index(first, ColName), index(last, ColName), {Qt::CheckStateRole});
    Q_EMIT CheckedCountChanged(fRows.CheckedCount());
}

PFileData TResultModel::Row(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= fRows.RowCount())
        return nullptr;
    return fRows.Row(static_cast<size_t>(row));
}

int TResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fRows.RowCount());
}

int TResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TResultModel::CellText(const TDuplicateFile& file, int column) const
{
    switch (column) {
    case ColName: {
        QString name = file.BaseName();
        // A name of a file with other names: removing it frees nothing.
        if (file.OtherLinks)
            name = FormatText(Translate(QStringLiteral("Message"), QStringLiteral("HardLinkName"),
                                        QStringLiteral("%s (hard link)")),
                              {name});
        // A changed hard link gets both suffixes, hard link first: "a.jpg (hard link) (changed)"
        // with the built-in texts.
        if (fChanged.contains(&file))
            name = FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ChangedName"),
                                        QStringLiteral("%s (changed)")),
                              {name});
        return name;
    }
    case ColFolder:
        return file.Folder() ? file.Folder()->Path() : QString();
    case ColSize:
        // The pixel size is added only in picture mode, for files with a digest whose size is
        // known.
        if (fPictureMode && file.HasDigest) {
            const QString pixels = PixelSizeText(file.PictureWidth(), file.PictureHeight());
            if (!pixels.isEmpty())
                return QString(FormatSize(file.FileSize) + QStringLiteral(" \u00b7 ") + pixels);
        }
        return FormatSize(file.FileSize);
    case ColLastDate:
        return UserDateText(file.LastTime());
    case ColCreateDate:
        return UserDateText(file.CreateTime());
    default:
        return {};
    }
}

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    // Each cell is computed from its own row only: the view asks for visible cells alone, so a
    // list of any length costs the same to paint.
    const PFileData row = index.isValid() ? Row(index.row()) : nullptr;
    if (!row || !row->FileData)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Only the first row of a group shows the group's reclaimable size; the later rows of that
        // group stay blank.
        if (index.column() == ColReclaimable) {
            const size_t at = static_cast<size_t>(index.row());
            if (at > 0 && fRows.Row(at - 1)->Group == row->Group)
                return {};
            return FormatSize(fRows.GroupReclaimable(at));
        }
        return CellText(*row->FileData, index.column());
    case Qt::CheckStateRole:
        if (index.column() == ColName)
            return row->Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // Groups alternate between the two brushes by parity, so neighbouring groups differ when
        // their numbers are consecutive.
        return row->Group % 2 == 0 ? fGroupBrush1 : fGroupBrush2;
    case GroupRole:
        return row->Group;
    case FileNameRole:
        return row->FileData->FileName();
    case Qt::ToolTipRole:
        // On the name column, the changed hint takes precedence over the hard link hint.
        if (fChanged.contains(row->FileData) && index.column() == ColName)
            return Translate(QStringLiteral("Message"), QStringLiteral("ChangedHint"),
                             QStringLiteral("This file changed since the result was saved, so a "
                                            "removal leaves it as it is; scan again to act on "
                                            "it."));
        if (row->FileData->OtherLinks && index.column() == ColName)
            return Translate(QStringLiteral("Message"), QStringLiteral("HardLinkHint"),
                             QStringLiteral("This file has other names (hard links): removing "
                                            "this name frees no space."));
        // The fingerprint is written as 16 hexadecimal digits, zero-padded.
        if (fPictureMode && row->FileData->HasDigest && index.column() == ColSize)
            return FormatText(
                Translate(QStringLiteral("Message"), QStringLiteral("PictureFingerprint"),
                          QStringLiteral("Fingerprint: %s")),
                {QStringLiteral("%1").arg(row->FileData->PictureHash(), 16, 16, QLatin1Char('0'))});
        return {};
    default:
        return {};
    }
}

bool TResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const PFileData row = index.isValid() ? Row(index.row()) : nullptr;
    if (!row || role != Qt::CheckStateRole || index.column() != ColName)
        return false;
    // Any value other than Qt::Checked, partially checked included, unticks the row.
    row->Checked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT CheckedCountChanged(fRows.CheckedCount());
    return true;
}

Qt::ItemFlags TResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the name column has a check box, and no cell is editable.
    if (index.column() == ColName)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return fHeaderTexts.at(section);
    // Other roles, orientations and sections outside the columns fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}
