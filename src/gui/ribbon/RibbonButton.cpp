/*
 * Sets up a QToolButton as a ribbon button of one of two sizes and one of four kinds. The size
 * picks the icon size and where the text goes. Toggle makes the button checkable and forwards
 * toggled. Split and DropDown give it a QMenu that AddMenuItem fills. A click opens the attached
 * TRibbonPopup if there is one, and otherwise emits Triggered for Push and Split. With a popup,
 * sizeHint and paintEvent make room for the arrow and draw it.
 */
#include "ribbon/RibbonButton.h"

#include "ribbon/RibbonPopup.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Logical sizes; QIcon picks the pixmap that fits the screen's device pixel ratio.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

} // namespace

TRibbonButton::TRibbonButton(const QString& id, const QString& text, const QIcon& icon,
                             TRibbonSize size, TRibbonButtonKind kind, QWidget* parent)
    : QToolButton(parent), fSize(size), fKind(kind)
{
    setObjectName(id);
    setIcon(icon);
    setText(text);
    setAutoRaise(true);
    if (size == TRibbonSize::Large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(kLargeIcon, kLargeIcon));
        // A large button expands vertically to fill its group's height.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(kSmallIcon, kSmallIcon));
    }
    switch (kind) {
    case TRibbonButtonKind::Push:
        break;
    case TRibbonButtonKind::Toggle:
        setCheckable(true);
        connect(this, &QAbstractButton::toggled, this, &TRibbonButton::Toggled);
        break;
    case TRibbonButtonKind::Split:
    case TRibbonButtonKind::DropDown:
        fMenu = new QMenu(this);
        // An entry that cannot be used yet says why in its tooltip.
        fMenu->setToolTipsVisible(true);
        // Opened from the keyboard, the menu starts on its first entry, so arrows and Enter
        // work at once, as in a menu bar.
        connect(fMenu, &QMenu::aboutToShow, this, [this] {
            // A menu opened with a mouse button down gets no preselected entry, since the pointer
            // does the choosing.
            if (QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            // The zero-delay timer runs after the event loop has shown the menu; the first
            // enabled, visible, non-separator entry becomes active.
            QTimer::singleShot(0, fMenu, [this] {
                for (QAction* action : fMenu->actions()) {
                    if (action->isEnabled() && !action->isSeparator() && action->isVisible()) {
                        fMenu->setActiveAction(action);
                        break;
                    }
                }
            });
        });
        setMenu(fMenu);
        // For Split, clicking the main part acts and the arrow opens the menu; for DropDown, the
        // whole button opens it.
        setPopupMode(kind == TRibbonButtonKind::Split ? QToolButton::MenuButtonPopup
                                                      : QToolButton::InstantPopup);
        break;
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (fPopup)
            fPopup->ShowBelow(this);
        else if (fKind == TRibbonButtonKind::Push || fKind == TRibbonButtonKind::Split)
            Q_EMIT Triggered();
    });
}

QAction* TRibbonButton::AddMenuItem(const QString& id, const QString& text, const QIcon& icon,
                                    bool checkable)
{
    // Push and Toggle buttons have no menu, so they return null and add nothing.
    if (!fMenu)
        return nullptr;
    QAction* action = fMenu->addAction(icon, text);
    action->setObjectName(id);
    action->setCheckable(checkable);
    return action;
}

void TRibbonButton::SetPopup(TRibbonPopup* popup)
{
    fPopup = popup;
    updateGeometry();
    update();
}

bool TRibbonButton::ShowsArrow() const
{
    // A popup or a drop-down shows an arrow; a Split button's arrow is its own separate part.
    return fPopup != nullptr || fKind == TRibbonButtonKind::DropDown;
}

QSize TRibbonButton::sizeHint() const
{
    QSize hint = QToolButton::sizeHint();
    // The style draws the arrow of an instant popup inside the button; keep it off the text.
    if (ShowsArrow())
        hint.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return hint;
}

void TRibbonButton::paintEvent(QPaintEvent* event)
{
    if (!fPopup) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // HasMenu makes the style draw the arrow even though the button has no QMenu, since the popup
    // is not one.
    option.features |= QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
