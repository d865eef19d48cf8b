#pragma once

#include "ribbon/RibbonButton.h"

class QButtonGroup;
class QGridLayout;
class TRibbonArrowKeys;

// A drop-down gallery: the button opens a grid of items, each a picture with its text. The
// chosen item becomes the marked one (checked), as a language list shows the language in use.
class TRibbonGallery : public TRibbonButton
{
    Q_OBJECT

public:
    TRibbonGallery(const QString& id, const QString& text, const QIcon& icon, TRibbonSize size,
                   QWidget* parent = nullptr);

    // Items are laid out in rows of `columns`; set it before adding items.
    void SetColumns(int columns);
    int AddItem(const QString& text, const QIcon& icon = {});
    void Clear();
    int ItemCount() const;
    QString ItemText(int index) const;
    QToolButton* ItemButton(int index) const;

    // -1 when no item is marked.
    int Marked() const;
    void SetMarked(int index);

Q_SIGNALS:
    // The user chose an item; it is marked already.
    void ItemChosen(int index);

private:
    QGridLayout* fGrid;
    QButtonGroup* fItems;
    TRibbonArrowKeys* fKeys;
    int fColumns = 3;
};
