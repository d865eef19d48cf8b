#pragma once

#include <QStyledItemDelegate>

// Paints a result row: the background of its group, column 0's check box and text moved right
// by the indent, and the bracket that joins the rows of one group drawn in that indent.
class TResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TResultDelegate(int indent, QObject* parent = nullptr);

    void SetRowHeight(int height);
    int RowHeight() const { return fRowHeight; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The part of column 0's cell right of the indent.
    QStyleOptionViewItem ContentOption(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const;

    int fIndent;
    int fRowHeight = 30;
};
