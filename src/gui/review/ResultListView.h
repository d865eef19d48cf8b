#pragma once

#include <functional>
#include <QTreeView>

class TResultDelegate;
class TResultHeader;

// The result list `lvfile`: one flat row per found file, check boxes in the first column, the
// rows of a group joined by a bracket.
class TResultListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TResultListView(QWidget* parent = nullptr);

    static constexpr int kIndent = 30;

    // step 0, 1 or 2: the list font becomes base + trunc(base * step / 2) points of
    // `windowFont`, rows 30 + trunc(step / 2 * 30) and the header 22 + trunc(step / 2 * 22) px.
    void ApplyFontStep(int step, const QFont& windowFont);
    int RowHeight() const;
    int HeaderHeight() const;
    // The empty-result picture and text are painted only while the model has no rows and
    // shouldShow() is true. Call viewport()->update() when either answer changes.
    void SetEmptyHint(std::function<bool()> shouldShow, std::function<QString()> text);

    void setModel(QAbstractItemModel* model) override;
    // Widens the size and date columns to their header and to the widest text they can show
    // in this font and locale; the designed widths are only a minimum.
    void FitNarrowColumns();
    // The width the user (or the stored settings) gave `column`; the name column may show
    // narrower for a while, when the list is too narrow for it.
    int ChosenSectionSize(int column) const;

Q_SIGNALS:
    void DeleteRequested();
    // A right click selects the row under the cursor first, unless it is already selected.
    void RowMenuRequested(const QPoint& globalPos);
    void FileClicked(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ToggleSelectedChecks();
    void FillSpareWidth();
    void ShowSortIndicator(int column, bool descending);
    void ShowHeaderMenu(const QPoint& pos);

    TResultDelegate* fDelegate;
    TResultHeader* fHeader;
    int fChosenNameWidth = -1;
    bool fFittingColumns = false;
    std::function<bool()> fShowEmptyHint;
    std::function<QString()> fEmptyText;
    // The header's clicks and the arrow, tied to the current model only.
    QList<QMetaObject::Connection> fSortConnections;
};
