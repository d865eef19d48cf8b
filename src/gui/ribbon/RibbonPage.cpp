#include "ribbon/RibbonPage.h"

#include "ribbon/RibbonGroup.h"

#include <QHBoxLayout>

TRibbonPage::TRibbonPage(const QString& id, QWidget* parent)
    : QWidget(parent), fLayout(new QHBoxLayout(this))
{
    setObjectName(id);
    fLayout->setContentsMargins(2, 2, 2, 2);
    fLayout->setSpacing(3);
    fLayout->addStretch(1);
    // The page answers for its own width: the groups' sum must not become the window's
    // minimum, or the window could never narrow enough for them to collapse.
    fLayout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TRibbonGroup* TRibbonPage::AddGroup(const QString& id, const QString& caption, const QIcon& icon)
{
    auto* group = new TRibbonGroup(id, caption, icon, this);
    fLayout->insertWidget(int(fGroups.size()), group);
    fGroups.append(group);
    // Fitted when shown: moving a group's controls into its popup and back while the page is
    // still being built would put them out of their place in the tab chain.
    if (isVisible())
        FitGroups();
    updateGeometry();
    return group;
}

QList<int> TRibbonPage::CollapseOrder() const
{
    // From the right; a group whose button would be no narrower than the group itself
    // stays open, as collapsing it would hide its controls and win no room.
    QList<int> order;
    for (int i = int(fGroups.size()) - 1; i >= 0; --i) {
        if (!fGroups[i]->isHidden() &&
            fGroups[i]->CollapsedWidth() < fGroups[i]->ExpandedWidth())
            order.append(i);
    }
    return order;
}

int TRibbonPage::RowWidth(int collapsedCount) const
{
    const QMargins margins = fLayout->contentsMargins();
    int width = margins.left() + margins.right();
    const QList<int> collapsed = CollapseOrder().mid(0, collapsedCount);
    for (int i = 0; i < fGroups.size(); ++i) {
        if (fGroups[i]->isHidden())
            continue;
        width += collapsed.contains(i) ? fGroups[i]->CollapsedWidth()
                                       : fGroups[i]->ExpandedWidth();
        width += fLayout->spacing();
    }
    return width;
}

int TRibbonPage::CollapsedCount(int width) const
{
    const int count = int(CollapseOrder().size());
    for (int collapsed = 0; collapsed < count; ++collapsed) {
        if (RowWidth(collapsed) <= width)
            return collapsed;
    }
    return count;
}

void TRibbonPage::FitGroups()
{
    const QList<int> collapsed = CollapseOrder().mid(0, CollapsedCount(width()));
    bool changed = false;
    for (int i = 0; i < fGroups.size(); ++i) {
        const bool collapse = collapsed.contains(i);
        changed = changed || fGroups[i]->IsCollapsed() != collapse;
        fGroups[i]->SetCollapsed(collapse);
    }
    // Lay the new widths out now rather than at the next turn of the event loop, so the
    // page never shows, or is grabbed, with groups of the old widths.
    if (changed)
        fLayout->activate();
}

int TRibbonPage::RowHeight() const
{
    // The tallest expanded group sets the height for every state, so the ribbon keeps its
    // height while groups collapse and expand.
    int height = 0;
    for (const TRibbonGroup* group : fGroups)
        height = qMax(height, group->ExpandedHeight());
    const QMargins margins = fLayout->contentsMargins();
    return height + margins.top() + margins.bottom();
}

QSize TRibbonPage::sizeHint() const
{
    return {RowWidth(0), RowHeight()};
}

QSize TRibbonPage::minimumSizeHint() const
{
    return {RowWidth(int(CollapseOrder().size())), RowHeight()};
}

void TRibbonPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitGroups();
}

void TRibbonPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitGroups();
}
