#pragma once

#include <QFont>
#include <QList>
#include <QPalette>
#include <QSize>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
class TResultDelegate;
class TResultListView;

// How the list looks on screen, in screen pixels; the printout keeps these proportions.
struct TPrintLayout
{
    struct TColumn
    {
        int Column; // the model's column
        int Width;
    };
    QList<TColumn> Columns; // in the order shown, hidden ones left out
    int Indent = 30;
    int RowHeight = 30;
    int HeaderHeight = 22;
    QFont Font;
    QFont HeaderFont;
    QPalette Palette;
};

// The layout of `list` as it is shown now: column order and widths, row and header heights, fonts.
TPrintLayout PrintLayoutOf(const TResultListView& list);

// Paints the rows of a result model onto pages as the list shows them: the header on every page,
// group colours, brackets and check boxes through the list's own delegate, columns scaled to
// the page width and the page number at the foot.
class TResultPrinter
{
public:
    TResultPrinter(const QAbstractItemModel& model, TPrintLayout layout);

    // The first row of every page on a device of that size (device pixels).
    QList<int> PageStarts(QSize device) const;
    void PaintPage(QPainter& painter, QSize device, const QList<int>& starts, int page) const;
    // False when the device refused the painter or a new page.
    bool Print(QPagedPaintDevice& device) const;

private:
    double Scale(QSize device) const;
    // Height left for rows on a page, in screen pixels.
    int RowsHeight(QSize device) const;
    int FooterHeight() const;
    void PaintHeader(QPainter& painter) const;
    void PaintRow(QPainter& painter, const TResultDelegate& delegate, int row, int top) const;

    const QAbstractItemModel& fModel;
    TPrintLayout fLayout;
    int fWidth = 0;
};
