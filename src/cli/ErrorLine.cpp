/*
 * Writes one error line to standard error, prefixed with the program's name.
 */
#include "ErrorLine.h"

#include "config/TerminalText.h"

#include <cstdio>

void PrintError(const QString& text)
{
    fprintf(stderr, "twinscout-cli: %s\n", EscapedControls(text).toLocal8Bit().constData());
}
