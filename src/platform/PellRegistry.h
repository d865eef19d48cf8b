#pragma once

#include "platform/RegistryTypes.h"

#include <QString>

// Type and size of one registry value.
struct TRegDataInfoEx
{
    quint8 RegData = REG_NONE;
    qint32 DataSize = 0;
};

// A registry key in the manner of the platform's registry class. It remembers the access mask
// the caller chose, view bits included, and keeps those bits when a key is opened read-only.
// Failures return neutral results and leave the Win32 code in LastError.
class TPellRegistry
{
public:
    TPellRegistry();
    ~TPellRegistry();
    TPellRegistry(const TPellRegistry&) = delete;
    TPellRegistry& operator=(const TPellRegistry&) = delete;

    HKEY CurrentKey() const { return FCurrentKey; }
    QString CurrentPath() const { return FCurrentPath; }
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool lazyWrite) { FLazyWrite = lazyWrite; }
    qint32 LastError() const { return FLastError; }
    QString LastErrorMsg() const;
    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY rootKey);
    QString RootKeyName() const;
    REGSAM Access() const { return FAccess; }
    void SetAccess(REGSAM access) { FAccess = access; }

    void CloseKey();
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    bool DeleteValue(const QString& name);
    bool GetDataInfo(const QString& valueName, TRegDataInfoEx& value);
    // The number of bytes read, or -1.
    int GetData(const QString& name, void* buffer, int bufSize, quint32& regData);
    bool ReadInteger(const QString& name, qint32& value);
    qint64 ReadInteger64(const QString& name);
    int ReadBinaryData(const QString& name, void* buffer, int bufSize);
    QString GetDataAsString(const QString& name, bool prefixType);

private:
    // Where a path opens: below the open key when relative and one is open, else the root.
    HKEY BaseKey(bool relative) const;
    // The path of a newly opened key: below the open key's path when relative and one is open.
    QString OpenedPath(bool relative, const QString& subKey) const;
    void ChangeKey(HKEY value, const QString& path);
    QByteArray ReadAll(const QString& name, const TRegDataInfoEx& info);

    HKEY FCurrentKey = 0;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FLazyWrite = true;
    QString FCurrentPath;
    // Stays false: nothing here hands the object a root of its own (a remote connection would).
    bool FCloseRootKey = false;
    REGSAM FAccess = KEY_ALL_ACCESS;
    qint32 FLastError = 0;
};
