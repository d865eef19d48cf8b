#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// The face the language file names, when this desktop has it; otherwise the desktop's own.
void ApplyLanguageFont(QWidget& widget);
// A button's caption and tooltip in the current language: section "Translation", keys
// "<form>.<button name>.caption" and ".Hint", `design` being the default of both.
void LocalizeButton(QAbstractButton& button, const QString& form, const QString& design);
