#pragma once

#include "review/GroupOrder.h"
#include "review/ResultRows.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QList>
#include <QSet>
#include <QStringList>

// A flat six-column table over the window's result rows. The rows stay in TResultRows; the
// model only presents them, so a fill of hundreds of thousands of rows copies nothing.
class TResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum
    {
        GroupRole = Qt::UserRole + 1, // the row's group number (int)
        FileNameRole                  // the full path
    };
    enum
    {
        ColName,
        ColFolder,
        ColSize,
        ColLastDate,
        ColCreateDate,
        ColReclaimable, // on a group's first row only
        ColumnCount
    };

    explicit TResultModel(TResultRows& rows, QObject* parent = nullptr);

    // Around the window's ClearResultList / FillResultList. A refill comes in the scan's order;
    // EndFill puts it in the order chosen last.
    void BeginFill();
    void EndFill();
    // Reorders the groups; the selection and the current row follow their rows.
    void SetGroupSort(const TGroupSort& sort);
    TGroupSort GroupSort() const { return fSort; }
    // A click on a column's header: ascending, descending, then the scan's order again.
    void HeaderClicked(int column);
    void RemoveDeletedRows();
    // After a deletion: the rows of removed files, and groups left with one row.
    void RemoveDeletedFiles();
    // Drops one row, whatever its deleted flag says.
    void RemoveRow(int row);
    // After ticks were set in the rows directly (a selection rule): repaints the check boxes.
    void ChecksChanged();
    void SetHeaderTexts(const QStringList& texts);
    // 0x00BBGGRR, as stored in the configuration.
    void SetGroupColors(int color1, int color2);
    // Similar pictures: the size column also gives each picture's pixel size and sorts by it,
    // and its tooltip the picture's fingerprint.
    void SetPictureMode(bool on);
    bool PictureMode() const { return fPictureMode; }
    // Ticks or unticks several rows at once, with one CheckedCountChanged.
    void SetRowsChecked(const QList<int>& rows, bool checked);
    PFileData Row(int row) const;
    // Files of a reopened result that changed since it was saved; their names say so.
    void SetChangedFiles(const QSet<const TDuplicateFile*>& files) { fChanged = files; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // After the user ticked or unticked rows; `checked` is the number of ticked rows.
    void CheckedCountChanged(int checked);
    void GroupSortChanged(const TGroupSort& sort);

private:
    QVariant CellText(const TDuplicateFile& file, int column) const;
    void ApplyGroupSort();

    TResultRows& fRows;
    QStringList fHeaderTexts;
    QBrush fGroupBrush1;
    QBrush fGroupBrush2;
    TGroupSort fSort;
    bool fPictureMode = false;
    QSet<const TDuplicateFile*> fChanged;
};

// The column that sorts by `key`, or -1 for the scan's order.
int ColumnOfGroupKey(TGroupKey key);

// A configuration colour (0x00BBGGRR) as a QColor.
QColor ColorFromConfig(int color);
// The other way round, for storing a picked colour.
int ConfigFromColor(const QColor& color);
