#pragma once

#include <QString>

// "twinscout-cli: <text>" on standard error, characters that would drive the terminal escaped.
void PrintError(const QString& text);
