#pragma once

#include <QString>

// A file name as `ls --quoting-style=escape` shows it in a UTF-8 locale, so that one name is
// always one line and no byte of it drives the terminal: "\n", "\t", "\r", "\a", "\b", "\f",
// "\v", "\\" for a backslash, "\ " for a space, and three octal digits per UTF-8 byte for every
// other character that is not printable (controls including DEL and ESC, C1 controls,
// unassigned code points, the line and paragraph separators); a byte that is no part of valid
// UTF-8, kept as U+DC80..U+DCFF, shows as that byte. Printable characters, ASCII or not, stay
// as they are.
QString EscapedFileName(const QString& name);

// A message for the terminal that may hold names from elsewhere: the characters that are not
// printable are escaped as EscapedFileName does, spaces and backslashes stay as they are.
QString EscapedControls(const QString& text);
