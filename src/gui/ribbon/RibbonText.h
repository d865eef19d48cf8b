#pragma once

#include <QString>

// A label as a screen reader should say it: the mnemonic markers of `text` dropped ("&Home"
// is "Home", "Save && quit" is "Save & quit"), so the accessible name equals what is seen.
QString RibbonSpokenText(const QString& text);
