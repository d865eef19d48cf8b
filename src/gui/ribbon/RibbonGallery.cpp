/*
 * Fills the gallery's popup with checkable buttons in a grid, one per item, held in an exclusive
 * button group whose ids are the item indexes, so the group tracks the marked item. A click checks
 * the item, closes the popup and emits ItemChosen; SetMarked changes the mark without emitting.
 */
#include "ribbon/RibbonGallery.h"

#include "ribbon/RibbonArrowKeys.h"
#include "ribbon/RibbonPopup.h"

#include <QButtonGroup>
#include <QGridLayout>

namespace {

constexpr int kItemIcon = 32;

} // namespace

TRibbonGallery::TRibbonGallery(const QString& id, const QString& text, const QIcon& icon,
                               TRibbonSize size, QWidget* parent)
    : TRibbonButton(id, text, icon, size, TRibbonButtonKind::Push, parent)
{
    auto* popup = new TRibbonPopup(this);
    fGrid = new QGridLayout(popup);
    fItems = new QButtonGroup(this);
    fItems->setExclusive(true);
    fKeys = new TRibbonArrowKeys(this, fColumns);
    SetPopup(popup);
    connect(fItems, &QButtonGroup::idClicked, this, [this, popup](int index) {
        popup->close();
        Q_EMIT ItemChosen(index);
    });
}

void TRibbonGallery::SetColumns(int columns)
{
    // A count of zero or less becomes 1, so index / fColumns never divides by zero.
    fColumns = qMax(1, columns);
    delete fKeys;
    fKeys = new TRibbonArrowKeys(this, fColumns);
}

int TRibbonGallery::AddItem(const QString& text, const QIcon& icon)
{
    // The new index is the current count, so ids run 0, 1, 2 and so on; with 3 columns item 4
    // lands in row 1, column 1.
    const int index = ItemCount();
    auto* item = new QToolButton(Popup());
    item->setText(text);
    item->setIcon(icon);
    item->setIconSize(QSize(kItemIcon, kItemIcon));
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    item->setAutoRaise(true);
    item->setCheckable(true);
    item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fGrid->addWidget(item, index / fColumns, index % fColumns);
    fItems->addButton(item, index);
    fKeys->Add(item);
    return index;
}

void TRibbonGallery::Clear()
{
    fKeys->Clear();
    const QList<QAbstractButton*> items = fItems->buttons();
    for (QAbstractButton* item : items) {
        // Removing before deleting empties the group, so ItemCount returns 0 and the next AddItem
        // starts again at index 0.
        fItems->removeButton(item);
        delete item;
    }
}

int TRibbonGallery::ItemCount() const
{
    return int(fItems->buttons().size());
}

QString TRibbonGallery::ItemText(int index) const
{
    const QToolButton* item = ItemButton(index);
    return item ? item->text() : QString();
}

QToolButton* TRibbonGallery::ItemButton(int index) const
{
    // An unknown id gives null, which ItemText turns into an empty string.
    return qobject_cast<QToolButton*>(fItems->button(index));
}

int TRibbonGallery::Marked() const
{
    return fItems->checkedId();
}

void TRibbonGallery::SetMarked(int index)
{
    if (QAbstractButton* item = fItems->button(index)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last item by itself.
    fItems->setExclusive(false);
    if (QAbstractButton* checked = fItems->checkedButton())
        checked->setChecked(false);
    fItems->setExclusive(true);
}
