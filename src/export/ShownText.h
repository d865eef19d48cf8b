#pragma once

#include <QString>

// A value as the HTML table and the workbook hold it: characters XML cannot hold (controls but
// tab, CR and LF; lone surrogates, a raw byte among them; U+FFFE, U+FFFF) and the others a
// reader would not show are escaped as the terminal shows them ("\033", "\377"); tab, CR and
// LF stay, since XML keeps them.
QString ShownText(const QString& text);
