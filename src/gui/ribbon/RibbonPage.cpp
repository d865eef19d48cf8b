#include "ribbon/RibbonPage.h"

#include "ribbon/RibbonGroup.h"

#include <QEvent>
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

int TRibbonPage::RowWidth(const QList<bool>& collapsed) const
{
    const QMargins margins = fLayout->contentsMargins();
    int width = margins.left() + margins.right();
    for (qsizetype i = 0; i < fGroups.size(); ++i) {
        if (fGroups[i]->isHidden())
            continue;
        width += collapsed.value(i) ? fGroups[i]->CollapsedWidth() : fGroups[i]->ExpandedWidth();
        width += fLayout->spacing();
    }
    return width;
}

QList<bool> TRibbonPage::CollapsedGroups(int width) const
{
    QList<bool> collapsed(fGroups.size(), false);
    const QList<int> order = CollapseOrder();
    qsizetype taken = 0;
    while (taken < order.size() && RowWidth(collapsed) > width)
        collapsed[order[taken++]] = true;
    // The last group to go made the room; one that went before it may fit again beside it.
    for (qsizetype i = 0; i + 1 < taken; ++i) {
        collapsed[order[i]] = false;
        if (RowWidth(collapsed) > width)
            collapsed[order[i]] = true;
    }
    return collapsed;
}

void TRibbonPage::FitGroups()
{
    const QList<bool> collapsed = CollapsedGroups(width());
    bool changed = false;
    for (qsizetype i = 0; i < fGroups.size(); ++i) {
        changed = changed || fGroups[i]->IsCollapsed() != collapsed[i];
        fGroups[i]->SetCollapsed(collapsed[i]);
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
    return {RowWidth({}), RowHeight()};
}

QSize TRibbonPage::minimumSizeHint() const
{
    QList<bool> collapsed(fGroups.size(), false);
    for (int i : CollapseOrder())
        collapsed[i] = true;
    return {RowWidth(collapsed), RowHeight()};
}

void TRibbonPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitGroups();
}

bool TRibbonPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A group's texts changed (a new language, a longer mode name): it may no longer fit.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        FitGroups();
    return handled;
}

void TRibbonPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitGroups();
}
