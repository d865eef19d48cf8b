#pragma once

// A demo bar and checks shared by the ribbon tests.
#include "ribbon/RibbonBar.h"

#include <QStyle>

class TRibbonPage;

QIcon Picture(QStyle::StandardPixmap which);

// A bar shaped like a duplicate finder's: wider than 800 px with every group expanded.
struct TDemoBar
{
    TDemoBar();
    bool Show(int width);

    TRibbonBar bar;
};

// What a screen reader is told the object is called.
QString AccessibleName(QObject* object);
// Every control of `controls` lies inside `frame` with at least the room it needs.
void VerifyUncut(const QList<QWidget*>& controls, QWidget* frame);
// The controls of `page` the user can see on the bar itself, not in a popup.
QList<QWidget*> ShownControls(TRibbonPage* page);
