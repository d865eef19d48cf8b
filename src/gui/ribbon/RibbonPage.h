#pragma once

#include <QWidget>

class QHBoxLayout;
class QIcon;
class TRibbonGroup;

// The groups of one tab, side by side from the left. When the page is too narrow for all of
// them, groups collapse from the right, one at a time, until the rest fit; widening restores
// them in the opposite order. A group that would win no room by collapsing stays open.
class TRibbonPage : public QWidget
{
    Q_OBJECT

public:
    explicit TRibbonPage(const QString& id, QWidget* parent = nullptr);

    QString Id() const { return objectName(); }
    TRibbonGroup* AddGroup(const QString& id, const QString& caption, const QIcon& icon);
    QList<TRibbonGroup*> Groups() const { return fGroups; }

    // All groups expanded, and all collapsed: the room the page wants and the least it needs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The groups in the order they collapse.
    QList<int> CollapseOrder() const;
    // How many groups, in that order, must collapse to fit `width`.
    int CollapsedCount(int width) const;
    void FitGroups();
    int RowWidth(int collapsedCount) const;
    int RowHeight() const;

    QHBoxLayout* fLayout;
    QList<TRibbonGroup*> fGroups;
};
