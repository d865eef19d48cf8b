#pragma once

#include <QWidget>

class QHBoxLayout;
class QIcon;
class TRibbonGroup;

// The groups of one tab, side by side from the left. When the page is too narrow for all of
// them, groups collapse from the right, one at a time, until the rest fit, and a group that
// fits again beside the others reopens; widening restores them. A group that would win no
// room by collapsing stays open.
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
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The groups in the order they collapse.
    QList<int> CollapseOrder() const;
    // Which groups collapse to fit `width`: as they come in that order until the rest fit,
    // then any of them that fits again beside the others is reopened.
    QList<bool> CollapsedGroups(int width) const;
    void FitGroups();
    int RowWidth(const QList<bool>& collapsed) const;
    int RowHeight() const;

    QHBoxLayout* fLayout;
    QList<TRibbonGroup*> fGroups;
};
