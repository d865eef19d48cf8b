/*
 * Turns a result model into printed pages that look like the list on screen. PrintLayoutOf takes
 * the list's visible columns in display order, their widths, the row and header heights, the fonts
 * and the palette. TResultPrinter adds up the column widths and scales everything by the device
 * width over that sum, so all drawing happens in screen pixels. Print opens a painter and asks
 * PageStarts for the first row of each page. It then calls PaintPage for each page, which draws
 * the header, the clipped rows through a TResultDelegate and a "Page n of m" footer.
 */
#include "ResultPrinter.h"

#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "PrintPageBreaks.h"
#include "ResultDelegate.h"
#include "ResultListView.h"
#include "ResultModel.h"

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// Point sizes would grow with the printer's resolution; pixels follow the painter's scale, so
// text keeps its size against the rows as on screen.
QFont ScreenPixelFont(QFont font)
{
    // A font set in points reports a pixel size of -1; QFontInfo gives the pixel size it really
    // gets on screen. Pinning that as a pixel size makes the text scale with the painter, as the
    // rows do. A font already in pixels comes back unchanged.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

// Gives the style position of item i among count items. A lone item gets `only`; otherwise the
// first, the last and any between get first, last and middle. With count 3, i = 0, 1 and 2 give
// first, middle and last.
template <typename TPosition>
TPosition PositionOf(int i, int count, TPosition only, TPosition first, TPosition middle,
                     TPosition last)
{
    if (count == 1)
        return only;
    if (i == 0)
        return first;
    return i == count - 1 ? last : middle;
}

} // namespace

TPrintLayout PrintLayoutOf(const TResultListView& list)
{
    TPrintLayout layout;
    const QHeaderView* header = list.header();
    // Goes through the header in visual order, so moved columns print where the user put them, and
    // maps each slot back to its model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            layout.Columns.append({column, header->sectionSize(column)});
    }
    layout.Indent = TResultListView::kIndent;
    layout.RowHeight = list.RowHeight();
    layout.HeaderHeight = list.HeaderHeight();
    layout.Font = list.font();
    layout.HeaderFont = header->font();
    layout.Palette = list.palette();
    return layout;
}

TResultPrinter::TResultPrinter(const QAbstractItemModel& model, TPrintLayout layout)
    : fModel(model), fLayout(std::move(layout))
{
    fLayout.Font = ScreenPixelFont(fLayout.Font);
    fLayout.HeaderFont = ScreenPixelFont(fLayout.HeaderFont);
    for (const TPrintLayout::TColumn& column : fLayout.Columns)
        fWidth += column.Width;
    // The floor of 1 keeps Scale from dividing by zero when no column is visible.
    fWidth = std::max(fWidth, 1);
}

double TResultPrinter::Scale(QSize device) const
{
    // Device pixels per screen pixel, taken from the width alone: columns 600 wide on a device
    // 4800 wide give 8.0. Heights use the same factor, so proportions hold.
    return static_cast<double>(device.width()) / fWidth;
}

int TResultPrinter::FooterHeight() const
{
    // The footer reserves two lines of the row font.
    return 2 * QFontMetrics(fLayout.Font).height();
}

int TResultPrinter::RowsHeight(QSize device) const
{
    // Converts the device height back to screen pixels and subtracts the header and footer. A
    // 6400-pixel page at scale 8 is 800; with a 22 header and a 32 footer that leaves 746 for
    // rows.
    const int pageHeight = static_cast<int>(device.height() / Scale(device));
    return pageHeight - fLayout.HeaderHeight - FooterHeight();
}

QList<int> TResultPrinter::PageStarts(QSize device) const
{
    // Reads each row's group number from GroupRole of column 0 and gives every row the same
    // height. These go to PlanPageStarts with the height left for rows, and its result is the
    // first row index of each page.
    const int rows = fModel.rowCount();
    QList<int> groups;
    groups.reserve(rows);
    for (int row = 0; row < rows; ++row)
        groups.append(fModel.index(row, 0).data(TResultModel::GroupRole).toInt());
    return PlanPageStarts(QList<int>(rows, fLayout.RowHeight), groups, RowsHeight(device));
}

void TResultPrinter::PaintHeader(QPainter& painter) const
{
    painter.setFont(fLayout.HeaderFont);
    QStyle* style = QApplication::style();
    // Draws each visible column's header cell with the application style, side by side from x = 0,
    // with the text from the model's headerData.
    const int count = static_cast<int>(fLayout.Columns.size());
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const TPrintLayout::TColumn& column = fLayout.Columns.at(i);
        QStyleOptionHeader option;
        option.rect = QRect(x, 0, column.Width, fLayout.HeaderHeight);
        option.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.palette = fLayout.Palette;
        option.fontMetrics = QFontMetrics(fLayout.HeaderFont);
        option.section = column.Column;
        option.text = fModel.headerData(column.Column, Qt::Horizontal).toString();
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.position =
            PositionOf(i, count, QStyleOptionHeader::OnlyOneSection, QStyleOptionHeader::Beginning,
                       QStyleOptionHeader::Middle, QStyleOptionHeader::End);
        // The style hands back its clip as it found it, and an unclipped painter's clip region
        // is empty: without the save, nothing after the header would be painted.
        painter.save();
        style->drawControl(QStyle::CE_Header, &option, &painter);
        painter.restore();
        x += column.Width;
    }
}

// Paints one row cell by cell, using the column widths and the layout's row height, starting at
// `top`. The option carries no selected state, so the cells print unselected.
void TResultPrinter::PaintRow(QPainter& painter, const TResultDelegate& delegate, int row,
                              int top) const
{
    const int count = static_cast<int>(fLayout.Columns.size());
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const TPrintLayout::TColumn& column = fLayout.Columns.at(i);
        QStyleOptionViewItem option;
        option.rect = QRect(x, top, column.Width, fLayout.RowHeight);
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        option.palette = fLayout.Palette;
        option.font = fLayout.Font;
        option.fontMetrics = QFontMetrics(fLayout.Font);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideRight;
        option.viewItemPosition =
            PositionOf(i, count, QStyleOptionViewItem::OnlyOne, QStyleOptionViewItem::Beginning,
                       QStyleOptionViewItem::Middle, QStyleOptionViewItem::End);
        delegate.paint(&painter, option, fModel.index(row, column.Column));
        x += column.Width;
    }
}

void TResultPrinter::PaintPage(QPainter& painter, QSize device, const QList<int>& starts,
                               int page) const
{
    // A page number outside the plan paints nothing.
    if (page < 0 || page >= starts.size())
        return;
    const double scale = Scale(device);
    const int pageHeight = static_cast<int>(device.height() / scale);
    // rowsBottom is where the rows area ends and the footer band begins, in screen pixels.
    const int rowsBottom = fLayout.HeaderHeight + RowsHeight(device);
    // The outer save lets the final restore undo the scale, so repeated calls on one painter do
    // not multiply it.
    painter.save();
    painter.scale(scale, scale);
    PaintHeader(painter);

    // A page's rows run up to the next page's first row; the last page runs to the end of the
    // model.
    const int end = page + 1 < starts.size() ? starts.at(page + 1) : fModel.rowCount();
    painter.save();
    // A row taller than the page must not run into the footer.
    painter.setClipRect(QRect(0, fLayout.HeaderHeight, fWidth, rowsBottom - fLayout.HeaderHeight));
    // The list's own delegate, so paper and screen cannot drift apart.
    const TResultDelegate delegate(fLayout.Indent);
    int top = fLayout.HeaderHeight;
    for (int row = starts.at(page); row < end; ++row) {
        PaintRow(painter, delegate, row, top);
        top += fLayout.RowHeight;
    }
    painter.restore();

    // Page numbers are shown starting from 1, and the total is the number of page starts.
    const QString footer =
        FormatText(Translate(QStringLiteral("Message"), QStringLiteral("PrintPage"),
                             QStringLiteral("Page %d of %d")),
                   {QString::number(page + 1), QString::number(starts.size())});
    painter.setFont(fLayout.Font);
    painter.setPen(fLayout.Palette.color(QPalette::WindowText));
    // The footer text sits centred at the bottom of the band below the rows area.
    painter.drawText(QRect(0, rowsBottom, fWidth, pageHeight - rowsBottom),
                     Qt::AlignHCenter | Qt::AlignBottom, footer);
    painter.restore();
}

// begin already opens the first page, so newPage is called only before the second and later pages.
// If newPage fails, the painter is ended and false is returned.
bool TResultPrinter::Print(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The size is read once, in device pixels, so the plan and every page use the same figures.
    const QSize size(device.width(), device.height());
    const QList<int> starts = PageStarts(size);
    for (int page = 0; page < starts.size(); ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        PaintPage(painter, size, starts, page);
    }
    return painter.end();
}
