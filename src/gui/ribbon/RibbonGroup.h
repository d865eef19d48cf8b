#pragma once

#include "ribbon/RibbonButton.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class TRibbonArrowKeys;
class TRibbonColourPicker;
class TRibbonComboBox;
class TRibbonGallery;
class TRibbonPopup;
class TRibbonSpinner;

// A framed box of controls with its caption at the bottom. Large controls take a column of
// their own; small ones and rows (spinners, combo boxes) fill columns three high, in the order
// they are added. When its page runs out of room the group collapses into one button with the
// caption that opens the same controls in a popup.
class TRibbonGroup : public QWidget
{
    Q_OBJECT

public:
    TRibbonGroup(const QString& id, const QString& caption, const QIcon& icon,
                 QWidget* parent = nullptr);

    QString Id() const { return objectName(); }
    QString Caption() const;
    void SetCaption(const QString& caption);

    TRibbonButton* AddButton(const QString& id, const QString& text, const QIcon& icon,
                             TRibbonSize size, TRibbonButtonKind kind = TRibbonButtonKind::Push);
    TRibbonSpinner* AddSpinner(const QString& id, const QString& text);
    TRibbonComboBox* AddComboBox(const QString& id, const QString& text);
    TRibbonGallery* AddGallery(const QString& id, const QString& text, const QIcon& icon,
                               TRibbonSize size);
    TRibbonColourPicker* AddColourPicker(const QString& id, const QString& text, const QIcon& icon,
                                         TRibbonSize size);
    // The next small control or row begins a fresh column, so rows that belong together (a
    // number and its unit) line up side by side.
    void StartColumn();
    // The controls in the order they were added.
    QList<QWidget*> Controls() const { return fControls; }

    bool IsCollapsed() const { return fCollapsed; }
    void SetCollapsed(bool collapsed);
    // The widths the group asks for in either state, so its page can choose without trying.
    int ExpandedWidth() const;
    int CollapsedWidth() const;
    int ExpandedHeight() const;
    TRibbonButton* CollapsedButton() const { return fCollapsedButton; }
    TRibbonPopup* Popup() const { return fPopup; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Place(QWidget* control, bool large);
    void CloseOnUse(TRibbonButton* button);
    int SideMargins() const;

    QVBoxLayout* fLayout;
    QWidget* fContent;
    QGridLayout* fGrid;
    QLabel* fCaption;
    TRibbonButton* fCollapsedButton;
    TRibbonPopup* fPopup;
    QLabel* fPopupCaption;
    TRibbonArrowKeys* fKeys;
    QList<QWidget*> fControls;
    int fColumn = 0;
    int fRow = 0;
    bool fCollapsed = false;
};
