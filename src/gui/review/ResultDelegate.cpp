/*
 * Draws each result row with column 0 shifted right by a fixed indent, fills that indent with the
 * row's group background, and draws a bracket there. The bracket is worked out from the row's
 * group and the groups of the rows just above and below. The same shifted rectangle is used for
 * painting and for mouse handling, so the check box is hit where it is drawn. Every row gets the
 * height set through SetRowHeight, whatever its content asks for.
 */
#include "ResultDelegate.h"

#include "GroupBracket.h"
#include "ResultModel.h"

#include <QPainter>

namespace {

// Gives -1 for a row outside the model, so the first and last rows have no neighbour group to
// match.
int GroupAt(const QModelIndex& index, int row)
{
    if (row < 0 || row >= index.model()->rowCount(index.parent()))
        return -1;
    return index.sibling(row, 0).data(TResultModel::GroupRole).toInt();
}

} // namespace

TResultDelegate::TResultDelegate(int indent, QObject* parent)
    : QStyledItemDelegate(parent), fIndent(indent)
{
}

void TResultDelegate::SetRowHeight(int height)
{
    fRowHeight = height;
}

void TResultDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The selection shows which rows are picked; a focus frame around one cell only adds noise.
    option->state &= ~QStyle::State_HasFocus;
}

QStyleOptionViewItem TResultDelegate::ContentOption(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyleOptionViewItem content = option;
    if (index.column() == 0)
        content.rect.setLeft(option.rect.left() + fIndent);
    return content;
}

void TResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, ContentOption(option, index), index);
    if (index.column() != 0)
        return;

    // The indent keeps the group colour even on selected rows, so the bracket stays readable.
    const QRect indent(option.rect.left(), option.rect.top(), fIndent, option.rect.height());
    painter->save();
    // The base paint above used the shifted rectangle, so this fill alone colours the indent,
    // selected or not.
    painter->fillRect(indent, index.data(Qt::BackgroundRole).value<QBrush>());
    const int row = index.row();
    const QList<QLine> lines =
        GroupBracketLines(index.data(TResultModel::GroupRole).toInt(), GroupAt(index, row - 1),
                          GroupAt(index, row + 1), option.rect, fIndent);
    if (!lines.isEmpty()) {
        // Antialiasing is turned off so the one-pixel bracket lines stay on whole pixels;
        // restore() below undoes this along with the pen.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(QColor(kBracketColor), 1, Qt::SolidLine));
        painter->drawLines(lines);
    }
    painter->restore();
}

QSize TResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Column 0 needs the indent on top of its content width; the height always comes from
    // fRowHeight.
    if (index.column() == 0)
        size.rwidth() += fIndent;
    size.setHeight(fRowHeight);
    return size;
}

bool TResultDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Clicks on the check box must hit it where it was painted.
    return QStyledItemDelegate::editorEvent(event, model, ContentOption(option, index), index);
}
