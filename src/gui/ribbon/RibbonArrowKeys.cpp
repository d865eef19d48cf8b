/*
 * Makes a set of buttons act as a single Tab stop with arrow-key movement. Add installs this
 * object as an event filter on each button and leaves one button reachable by Tab. The filter
 * moves that stop to whichever button gains the focus and repairs it when a button's enabled state
 * changes. It also turns unmodified arrow presses into Move steps that wrap around the list. Clear
 * detaches the filter from every button still alive.
 */
#include "ribbon/RibbonArrowKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

TRibbonArrowKeys::TRibbonArrowKeys(QObject* parent, int columns)
    : QObject(parent), fColumns(columns)
{
}

void TRibbonArrowKeys::Add(QWidget* control)
{
    // Only buttons take part; any other widget is ignored and keeps its own focus policy.
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button)
        return;
    button->installEventFilter(this);
    fButtons.append(button);
    // The first button added becomes the stop; later ones are taken out of the Tab chain.
    if (fButtons.size() == 1)
        MakeStop(button);
    else
        button->setFocusPolicy(Qt::NoFocus);
}

void TRibbonArrowKeys::Clear()
{
    for (QWidget* button : std::as_const(fButtons)) {
        // Entries are QPointers, so buttons already destroyed show up as null and are skipped.
        if (button)
            button->removeEventFilter(this);
    }
    fButtons.clear();
}

void TRibbonArrowKeys::MakeStop(QWidget* button)
{
    for (QWidget* other : std::as_const(fButtons)) {
        if (other)
            other->setFocusPolicy(other == button ? Qt::TabFocus : Qt::NoFocus);
    }
}

void TRibbonArrowKeys::RepairStop()
{
    // A disabled stop would let Tab skip the whole part; the first enabled button takes over.
    for (QWidget* button : std::as_const(fButtons)) {
        if (button && button->focusPolicy() != Qt::NoFocus && button->isEnabled())
            return;
    }
    for (QWidget* button : std::as_const(fButtons)) {
        if (button && button->isEnabled()) {
            MakeStop(button);
            return;
        }
    }
}

void TRibbonArrowKeys::Move(QWidget* from, int step)
{
    const qsizetype count = fButtons.size();
    qsizetype at = fButtons.indexOf(from);
    // Skip what cannot take the focus now; a full turn without a candidate leaves it alone.
    for (qsizetype tries = 0; tries < count; ++tries) {
        // The second modulo keeps the index in range for negative steps. With 5 buttons at index
        // 1, a step of -3 gives (-2 % 5 + 5) % 5 = 3.
        at = ((at + step) % count + count) % count;
        QWidget* next = fButtons[at];
        if (next && next->isEnabled() && next->isVisible()) {
            MakeStop(next);
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TRibbonArrowKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::FocusIn) {
        MakeStop(widget);
        return false;
    }
    if (event->type() == QEvent::EnabledChange) {
        RepairStop();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad flag lets the key through, so keypad arrows still move.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Without columns, Up and Down step by one, as Left and Right do.
    const int row = fColumns > 0 ? fColumns : 1;
    switch (key->key()) {
    case Qt::Key_Left:
        Move(widget, -1);
        return true;
    case Qt::Key_Right:
        Move(widget, 1);
        return true;
    case Qt::Key_Up:
        Move(widget, -row);
        return true;
    case Qt::Key_Down:
        Move(widget, row);
        return true;
    default:
        return false;
    }
}
