#pragma once

#include "platform/RegistryTypes.h"

#include <memory>
#include <QString>

class TRegistryStore;

// The registry calls of Windows on the file-backed stores, with their result codes. Paths use
// "\" between key names. Calls may come from any thread.
LSTATUS RegOpenKeyEx(HKEY key, const QString& subKey, quint32 options, REGSAM samDesired,
                     HKEY* result);
// Only non-volatile keys exist: every key is kept in the root's file.
LSTATUS RegCreateKeyEx(HKEY key, const QString& subKey, quint32 options, REGSAM samDesired,
                       HKEY* result, quint32* disposition = nullptr);
// With data null, only the type and the size are given; a short buffer gives ERROR_MORE_DATA
// and the size needed.
LSTATUS RegQueryValueEx(HKEY key, const QString& valueName, quint32* type, quint8* data,
                        quint32* dataSize);
LSTATUS RegSetValueEx(HKEY key, const QString& valueName, quint32 type, const quint8* data,
                      quint32 dataSize);
LSTATUS RegDeleteValue(HKEY key, const QString& valueName);
// Every change is already in the file; this only checks the handle.
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegCloseKey(HKEY key);

// Puts another store behind a predefined root (tests, other locations). Keys opened before keep
// the store they were opened in.
void SetRegistryStore(HKEY root, std::shared_ptr<TRegistryStore> store);
// The store behind a predefined root, made on first use from its default file; null for
// other handles.
std::shared_ptr<TRegistryStore> RegistryStore(HKEY root);

// Short English text of a result code, empty for ERROR_SUCCESS.
QString RegErrorText(LSTATUS code);
