#pragma once

#include "config/MsgDlg.h"

#include <QString>

class QWidget;

// A message box with the translated button captions; returns the clicked button's result,
// 0 when the box was closed without one. `defaultKind` -1 marks no button default.
int TaskMessageDlg(const QString& title, const QString& text, TMsgDlgType type,
                   TMsgDlgButtons buttons, QWidget* parent, int defaultKind);
