#pragma once

#include "ribbon/RibbonButton.h"

#include <QWidget>

class QStackedWidget;
class QTabBar;
class TRibbonPage;

// The command bar at the top of a main window: the application-menu button left of the tabs,
// a page of groups per tab, a help button at the top right and contextual tabs that appear
// only when the caller makes them available. The kit knows no command: the caller adds pages,
// groups and controls with ids and texts of its own, finds them again by id and connects their
// signals.
class TRibbonBar : public QWidget
{
    Q_OBJECT

public:
    explicit TRibbonBar(QWidget* parent = nullptr);

    TRibbonButton* ApplicationButton() const { return fApplicationButton; }
    QMenu* ApplicationMenu() const;
    void SetApplicationText(const QString& text, const QIcon& icon = {});

    // Shows the picture only; `text` is its accessible name and tooltip. Hidden until set.
    TRibbonButton* SetHelpButton(const QString& id, const QString& text, const QIcon& icon);
    TRibbonButton* HelpButton() const { return fHelpButton; }

    TRibbonPage* AddPage(const QString& id, const QString& text);
    // A page whose tab stays hidden until SetPageVisible(id, true).
    TRibbonPage* AddContextualPage(const QString& id, const QString& text);
    TRibbonPage* Page(const QString& id) const;
    QString PageText(const QString& id) const;
    void SetPageText(const QString& id, const QString& text);
    void SetPageVisible(const QString& id, bool visible);
    bool IsPageVisible(const QString& id) const;
    TRibbonPage* CurrentPage() const;
    void SetCurrentPage(const QString& id);
    QTabBar* TabBar() const { return fTabs; }

    // Any control, group or page by its id; null when there is none of that type.
    template <class T = QWidget> T* Control(const QString& id) const { return findChild<T*>(id); }
    // An entry of a split button's, drop-down button's or the application menu by its id.
    QAction* MenuItem(const QString& id) const;

Q_SIGNALS:
    void CurrentPageChanged(const QString& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    TRibbonPage* NewPage(const QString& id, const QString& text, bool contextual);
    int IndexOf(const QString& id) const;
    void ColourContextualTabs();

    TRibbonButton* fApplicationButton;
    QTabBar* fTabs;
    TRibbonButton* fHelpButton;
    QStackedWidget* fStack;
    QList<TRibbonPage*> fPages;
    QList<bool> fContextual;
};
