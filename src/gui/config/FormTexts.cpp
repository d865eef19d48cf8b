/*
 * Two helpers that dress a widget in the current language: the font face the language file names,
 * and a button's caption and tooltip looked up by form and object name.
 */
#include "FormTexts.h"

#include "config/LanguageTables.h"

#include <QAbstractButton>
#include <QFontDatabase>

void ApplyLanguageFont(QWidget& widget)
{
    const QString face = LanguageTables().LanguageFontName();
    if (!QFontDatabase::hasFamily(face))
        return;
    QFont font = widget.font();
    font.setFamily(face);
    widget.setFont(font);
}

void LocalizeButton(QAbstractButton& button, const QString& form, const QString& design)
{
    // Example: form "frmAbout" and button "btnClose" give the keys "frmAbout.btnClose.caption" and
    // "frmAbout.btnClose.Hint".
    const QString name = form + QLatin1Char('.') + button.objectName();
    button.setText(
        Translate(QStringLiteral("Translation"), name + QStringLiteral(".caption"), design));
    button.setToolTip(
        Translate(QStringLiteral("Translation"), name + QStringLiteral(".Hint"), design));
}
