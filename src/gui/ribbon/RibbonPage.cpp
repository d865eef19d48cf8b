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
    FitGroups();
    updateGeometry();
    return group;
}

int TRibbonPage::RowWidth(int collapsedCount) const
{
    const QMargins margins = fLayout->contentsMargins();
    int width = margins.left() + margins.right();
    const qsizetype firstCollapsed = fGroups.size() - collapsedCount;
    for (qsizetype i = 0; i < fGroups.size(); ++i) {
        if (fGroups[i]->isHidden())
            continue;
        width += i < firstCollapsed ? fGroups[i]->ExpandedWidth() : fGroups[i]->CollapsedWidth();
        width += fLayout->spacing();
    }
    return width;
}

int TRibbonPage::CollapsedCount(int width) const
{
    const int count = int(fGroups.size());
    for (int collapsed = 0; collapsed < count; ++collapsed) {
        if (RowWidth(collapsed) <= width)
            return collapsed;
    }
    return count;
}

void TRibbonPage::FitGroups()
{
    const int firstCollapsed = int(fGroups.size()) - CollapsedCount(width());
    bool changed = false;
    for (int i = 0; i < fGroups.size(); ++i) {
        changed = changed || fGroups[i]->IsCollapsed() != (i >= firstCollapsed);
        fGroups[i]->SetCollapsed(i >= firstCollapsed);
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
    return {RowWidth(int(fGroups.size())), RowHeight()};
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
