#pragma once

#include <QStringView>

// Compares UTF-16 code units one by one with "a" to "z" counted as "A" to "Z" and nothing
// else folded; a prefix sorts first. Returns <0, 0 or >0.
int CompareText(QStringView a, QStringView b);
// The same order for two NUL-terminated UTF-8 texts, without converting them.
int CompareTextUtf8(const char* a, const char* b);
