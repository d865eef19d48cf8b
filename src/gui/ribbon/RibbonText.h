#pragma once

#include <QString>
#include <QStringList>

// A label as a screen reader should say it: the mnemonic markers of `text` dropped ("&Home"
// is "Home", "Save && quit" is "Save & quit"), so the accessible name equals what is seen.
QString RibbonSpokenText(const QString& text);
// The texts with a mnemonic each, so Alt and a letter reaches every one: the first letter or
// digit not taken by an earlier text is marked; ampersands already there are kept as written.
QStringList WithMnemonics(const QStringList& texts);
