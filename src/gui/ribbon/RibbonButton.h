#pragma once

#include <QToolButton>

class QMenu;
class TRibbonPopup;

// Large controls fill a group's height with the picture above the text; small ones sit three
// to a column with the picture beside the text.
enum class TRibbonSize
{
    Large,
    Small
};

// Push: runs when clicked. Toggle: keeps a checked state. Split: the button part runs, the
// arrow opens a menu. DropDown: the whole button opens a menu.
enum class TRibbonButtonKind
{
    Push,
    Toggle,
    Split,
    DropDown
};

// A button of a ribbon group. The caller owns its meaning: it connects Triggered or Toggled
// and fills the menu; the button keeps the caller's id as its object name. Screen readers get
// the button's text without its mnemonic marker from Qt itself, so setText keeps the
// accessible name in step.
class TRibbonButton : public QToolButton
{
    Q_OBJECT

public:
    TRibbonButton(const QString& id, const QString& text, const QIcon& icon, TRibbonSize size,
                  TRibbonButtonKind kind, QWidget* parent = nullptr);

    QString Id() const { return objectName(); }
    TRibbonSize Size() const { return fSize; }
    TRibbonButtonKind Kind() const { return fKind; }

    // The menu of a split or drop-down button; null for the other kinds.
    QMenu* Menu() const { return fMenu; }
    // An entry of the menu, found later by `id` (TRibbonBar::MenuItem).
    QAction* AddMenuItem(const QString& id, const QString& text, const QIcon& icon = {},
                         bool checkable = false);

    // A panel that a click opens under the button instead of a menu (galleries, colours,
    // collapsed groups); the button then shows a drop-down arrow.
    void SetPopup(TRibbonPopup* popup);
    TRibbonPopup* Popup() const { return fPopup; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A push button or the button part of a split button was clicked.
    void Triggered();
    // A toggle changed its checked state, by the user or by setChecked.
    void Toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowsArrow() const;

    TRibbonSize fSize;
    TRibbonButtonKind fKind;
    QMenu* fMenu = nullptr;
    TRibbonPopup* fPopup = nullptr;
};
