#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keyboard order inside one part of the ribbon (a group, a gallery, a colour grid): Tab stops
// at one button of the part, the arrows move between its buttons. The button that last had
// the focus is the stop, so Tab returns to where the user was. Editors (spin and combo
// boxes) keep their own stop, as they need the arrows themselves.
class TRibbonArrowKeys : public QObject
{
    Q_OBJECT

public:
    // `columns` 0: every arrow steps through the buttons in order; otherwise they form a grid
    // of that many columns and Up and Down move a whole row.
    explicit TRibbonArrowKeys(QObject* parent, int columns = 0);

    void Add(QWidget* control);
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeStop(QWidget* button);
    void Move(QWidget* from, int step);
    void RepairStop();

    int fColumns;
    QList<QPointer<QWidget>> fButtons;
};
