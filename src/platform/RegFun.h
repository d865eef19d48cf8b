#pragma once

#include "platform/RegistryTypes.h"

#include <QString>

// One-shot registry helpers: each opens the key, does one thing and closes it again. The view
// flag asks for the 64-bit or 32-bit view by the rule of GetRegAccessFlags.
bool ReadRegString(HKEY root, const QString& keyPath, const QString& valueName, QString& text,
                   bool view = false);
QString GetRegString(HKEY root, const QString& keyPath, const QString& valueName,
                     bool view = false);
qint32 ReadRegInteger(HKEY root, const QString& keyPath, const QString& valueName,
                      qint32 defaultValue, bool view = false);
bool DeleteRegValue(HKEY root, const QString& keyPath, const QString& valueName);
REGSAM GetRegAccessFlags(const QString& keyPath, bool readOnly, bool view);

// Creates the key when needed and writes text as REG_SZ; true on success.
bool WriteRegString(HKEY root, const QString& keyPath, const QString& valueName,
                    const QString& text);
// Creates the key when needed and writes value as REG_DWORD; true on success.
bool WriteRegInteger(HKEY root, const QString& keyPath, const QString& valueName, qint32 value);
