/*
 * Sets up the flat result list: a header whose height follows a font step, the delegate that
 * paints rows and brackets, and hooks that forward header clicks to the model's group sorting and
 * show the model's sort as the header arrow. Columns start at designed widths, and the size and
 * date columns grow to fit their widest text. On every resize, the path column takes the spare
 * width, while the name column shrinks first when room runs out. Ticking and sorting are left to
 * TResultModel.
 */
#include "ResultListView.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "EmptyResultArt.h"
#include "PictureCompare.h"
#include "ResultDelegate.h"
#include "ResultModel.h"

#include <algorithm>
#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>

namespace {

constexpr int kBaseRowHeight = 30;
constexpr int kBaseHeaderHeight = 22;
constexpr int kNameColumn = 0;
constexpr int kPathColumn = 1;
// Designed widths of the first six columns, applied again on each setModel; columns beyond these
// keep their default width.
constexpr int kInitialWidths[] = {200, 381, 80, 80, 80, 90};
constexpr QSize kArtSize(208, 182);
constexpr QRgb kEmptyTextColor = qRgb(139, 139, 139);

// Base plus step halves of it, truncated: 0, 1 and 2 give 1x, 1.5x and 2x.
int Stepped(int base, int step)
{
    // Example: base 30 and step 1 give 30 + 15 = 45; base 11 and step 1 give 11 + 5 = 16, since 11
    // / 2 truncates.
    return base + base * step / 2;
}

} // namespace

// A header whose height follows the font step instead of the style's measure.
class TResultHeader : public QHeaderView
{
public:
    explicit TResultHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    // updateGeometry makes the view ask sizeHint again, so the new height takes effect.
    void SetHeight(int height)
    {
        fHeight = height;
        updateGeometry();
    }
    int Height() const { return fHeight; }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(fHeight);
        return size;
    }

private:
    int fHeight = kBaseHeaderHeight;
};

TResultListView::TResultListView(QWidget* parent)
    : QTreeView(parent), fDelegate(new TResultDelegate(kIndent, this)),
      fHeader(new TResultHeader(this))
{
    setObjectName(QStringLiteral("lvfile"));
    fHeader->setSectionsMovable(true);
    fHeader->setFirstSectionMovable(true);
    fHeader->setStretchLastSection(false);
    fHeader->setSectionResizeMode(QHeaderView::Interactive);
    fHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHeader(fHeader);
    // Header clicks sort the groups; the sorting is the model's, the view only shows the arrow.
    // Set after setHeader, which makes the sections unclickable while the view does not sort.
    fHeader->setSectionsClickable(true);
    fHeader->setSortIndicatorShown(false);
    fHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    // Records the width the user gives the name column. Resizes made by FillSpareWidth are skipped
    // through fFittingColumns, so a temporary shrink never overwrites the chosen width.
    connect(fHeader, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == kNameColumn && !fFittingColumns)
            fChosenNameWidth = width;
    });
    connect(fHeader, &QWidget::customContextMenuRequested, this, &TResultListView::ShowHeaderMenu);
    setItemDelegate(fDelegate);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Q_EMIT FileClicked(index.data(TResultModel::FileNameRole).toString());
    });
}

void TResultListView::setModel(QAbstractItemModel* model)
{
    // Old connections are dropped first, so a previous model no longer gets header clicks or moves
    // the arrow.
    for (const QMetaObject::Connection& connection : fSortConnections)
        disconnect(connection);
    fSortConnections.clear();
    QTreeView::setModel(model);
    // Only a TResultModel gets the sorting hooks and an arrow matching its current sort.
    if (auto* resultModel = qobject_cast<TResultModel*>(model)) {
        fSortConnections = {connect(fHeader, &QHeaderView::sectionClicked, resultModel,
                                    &TResultModel::HeaderClicked),
                            connect(resultModel, &TResultModel::GroupSortChanged, this,
                                    [this](const TGroupSort& sort) {
                                        ShowSortIndicator(ColumnOfGroupKey(sort.Key),
                                                          sort.Descending);
                                    })};
        const TGroupSort sort = resultModel->GroupSort();
        ShowSortIndicator(ColumnOfGroupKey(sort.Key), sort.Descending);
    }
    // Every new model resets the first columns to their designed widths. FillSpareWidth then
    // adjusts name and path, but only if the view is already shown.
    const int count = std::min(fHeader->count(), static_cast<int>(std::size(kInitialWidths)));
    for (int i = 0; i < count; ++i)
        fHeader->resizeSection(i, kInitialWidths[i]);
    if (isVisible())
        FillSpareWidth();
}

void TResultListView::ApplyFontStep(int step, const QFont& windowFont)
{
    step = std::clamp(step, 0, 2);
    int base = windowFont.pointSize();
    // pointSize() is -1 for a font sized in pixels, so the point size resolved by QFontInfo
    // becomes the base instead.
    if (base <= 0)
        base = QFontInfo(windowFont).pointSize(); // a font given in pixels
    QFont font = windowFont;
    font.setPointSize(Stepped(base, step));
    setFont(font);
    // Rows and header scale with the same step as the font: step 2 gives 60 px rows and a 44 px
    // header.
    fDelegate->SetRowHeight(Stepped(kBaseRowHeight, step));
    fHeader->SetHeight(Stepped(kBaseHeaderHeight, step));
    updateGeometries();
    // Every row is measured anew with the new height.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TResultListView::FitNarrowColumns()
{
    if (!model() || fHeader->count() < 3)
        return;
    const QString date = QLocale().toString(QDate(2000, 12, 28), QLocale::ShortFormat);
    const QString size = FormatSize(1099511627775LL);
    // Similar pictures give the pixel size beside the file size.
    const auto* results = qobject_cast<const TResultModel*>(model());
    const QString sizeCell =
        results && results->PictureMode()
            ? QString(size + QStringLiteral(" \u00b7 ") + PixelSizeText(88888, 8888))
            : size;
    // Texts measured for columns 2 to 5, in order: size, modified, created and reclaimable. Both
    // date columns measure the same short date.
    const QString widest[] = {sizeCell, date, date, size};
    const QFontMetrics cells(font());
    const QFontMetrics titles(fHeader->font());
    // Room for the sort arrow too, so that sorting never cuts a title short.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, fHeader) + 12 +
                        style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, fHeader);
    // Stops at the header's last column, so a model with fewer columns is measured only as far as
    // it goes.
    const int last = std::min(fHeader->count(), 2 + static_cast<int>(std::size(widest)));
    for (int column = 2; column < last; ++column) {
        const QString title = model()->headerData(column, Qt::Horizontal).toString();
        const int needed =
            std::max(titles.horizontalAdvance(title), cells.horizontalAdvance(widest[column - 2])) +
            margins;
        // Columns only grow: a width already wider than needed, whether designed or chosen, is
        // kept.
        if (fHeader->sectionSize(column) < needed)
            fHeader->resizeSection(column, needed);
    }
    FillSpareWidth();
}

int TResultListView::RowHeight() const
{
    return fDelegate->RowHeight();
}

int TResultListView::HeaderHeight() const
{
    return fHeader->Height();
}

void TResultListView::SetEmptyHint(std::function<bool()> shouldShow, std::function<QString()> text)
{
    fShowEmptyHint = std::move(shouldShow);
    fEmptyText = std::move(text);
    viewport()->update();
}

void TResultListView::ToggleSelectedChecks()
{
    auto* resultModel = qobject_cast<TResultModel*>(model());
    if (!resultModel)
        return;
    QList<int> rows;
    // The current row goes first so that its tick decides the toggle. It may appear again among
    // the selected rows, which only sets it twice.
    const QModelIndex current = currentIndex();
    if (current.isValid())
        rows.append(current.row());
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    // All rows follow the current one, so a mixed selection ends up uniformly ticked or not.
    const PFileData lead = resultModel->Row(rows.constFirst());
    if (lead)
        resultModel->SetRowsChecked(rows, !lead->Checked);
}

void TResultListView::keyPressEvent(QKeyEvent* event)
{
    // Space without Ctrl toggles the ticks; Ctrl+Space falls through to the tree view's own
    // handling.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::ControlModifier)) {
        ToggleSelectedChecks();
        event->accept();
        return;
    }
    // Delete is only announced; whoever handles DeleteRequested does the removing.
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT DeleteRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TResultListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The row menu acts on the selection, so it must include the row that was clicked.
    const QModelIndex index = indexAt(event->position().toPoint());
    // A right click on a selected row keeps the whole selection, and one on empty space changes
    // nothing. The press never reaches QTreeView::mousePressEvent, so the selection changes only
    // as done here.
    if (index.isValid() && !selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    event->accept();
}

void TResultListView::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the global position is sent; the receiver of the signal builds the row menu.
    Q_EMIT RowMenuRequested(event->globalPos());
    event->accept();
}

void TResultListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The hint appears only with a model that has no rows and a shouldShow callback that answers
    // true.
    if (!model() || model()->rowCount() > 0 || !fShowEmptyHint || !fShowEmptyHint())
        return;
    const QString text = fEmptyText ? fEmptyText() : QString();
    const QFontMetrics metrics(font());
    const int width = viewport()->width();
    const int height = viewport()->height();
    // The art is lifted by one text line plus 5 px so that art and text sit about centred.
    // Example: viewport 400 × 300 with 16 px lines puts the art at (96, 38) and the text top at 38
    // + 182 + 10 = 230.
    const QRect art(QPoint((width - kArtSize.width()) / 2,
                           (height - kArtSize.height()) / 2 - metrics.height() - 5),
                    kArtSize);
    QPainter painter(viewport());
    PaintEmptyResultArt(painter, art);
    painter.setPen(QColor(kEmptyTextColor));
    painter.setFont(font());
    const int textWidth = metrics.horizontalAdvance(text);
    painter.drawText(
        QRect((width - textWidth) / 2, art.bottom() + 1 + 10, textWidth, metrics.height()),
        Qt::AlignLeft | Qt::AlignTop, text);
}

void TResultListView::ShowSortIndicator(int column, bool descending)
{
    // A negative column, as ColumnOfGroupKey gives for a key with no column, hides the arrow.
    fHeader->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        fHeader->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TResultListView::ShowHeaderMenu(const QPoint& pos)
{
    auto* resultModel = qobject_cast<TResultModel*>(model());
    if (!resultModel)
        return;
    QMenu menu(this);
    QAction* scanOrder =
        menu.addAction(Translate(QStringLiteral("Message"), QStringLiteral("ScanGroupOrder"),
                                 QStringLiteral("Order as found")));
    scanOrder->setCheckable(true);
    // The item is ticked while groups keep scan order. Choosing it, even when already ticked,
    // applies a default-constructed TGroupSort through the model.
    scanOrder->setChecked(resultModel->GroupSort().Key == TGroupKey::ScanOrder);
    if (menu.exec(fHeader->mapToGlobal(pos)) == scanOrder)
        resultModel->SetGroupSort({});
}

void TResultListView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FillSpareWidth();
}

int TResultListView::ChosenSectionSize(int column) const
{
    // fChosenNameWidth stays -1 until the user resizes the name column, and until then the
    // header's current width counts as chosen.
    return column == kNameColumn && fChosenNameWidth > 0 ? fChosenNameWidth
                                                         : fHeader->sectionSize(column);
}

void TResultListView::FillSpareWidth()
{
    if (fHeader->count() <= kPathColumn)
        return;
    const int chosenName = ChosenSectionSize(kNameColumn);
    // Sums every column except the path, counting the name at its chosen width rather than its
    // possibly shrunk current one.
    int others = 0;
    for (int i = 0; i < fHeader->count(); ++i) {
        if (i != kPathColumn)
            others += i == kNameColumn ? chosenName : fHeader->sectionSize(i);
    }
    // The paths tell the copies apart: on a narrow list they keep a share of it. The name
    // column gives way first, down to a share of its own, and widens again to the width it was
    // given when there is room; only then do the columns that no longer fit scroll.
    const int width = viewport()->width();
    const int share = width / 5;
    int spare = width - others;
    int give = 0;
    // Example: width 1000 and others 900 give share 200 and spare 100. With a chosen name of 250
    // and a floor of 142 (a smaller minimum section size assumed), give = min(100, 108) = 100. The
    // name becomes 150 and the path 200.
    if (spare < share) {
        const int nameFloor = std::max(width / 7, fHeader->minimumSectionSize());
        give = std::min(share - spare, std::max(0, chosenName - nameFloor));
        spare += give;
    }
    // The flag marks these resizes as automatic, so the sectionResized handler leaves
    // fChosenNameWidth alone.
    fFittingColumns = true;
    fHeader->resizeSection(kNameColumn, chosenName - give);
    // The path never drops below a fifth of the viewport or the minimum section size, even when
    // the row then scrolls sideways.
    fHeader->resizeSection(kPathColumn, std::max({spare, share, fHeader->minimumSectionSize()}));
    fFittingColumns = false;
}
