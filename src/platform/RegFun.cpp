/*
 * One-shot helpers: each builds a TPellRegistry, sets its root and an access mask from
 * GetRegAccessFlags, opens the key, does one read, write or delete, and leaves closing to the
 * destructor. Reads open with OpenKeyReadOnly, while writes and deletes open with full access and
 * always ask for a view. Failures become false or a default value, and no result code is passed
 * on.
 */
#include "RegFun.h"

#include "platform/PellRegistry.h"
#include "platform/RegistryApi.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsVersions.h"

#include <QtEndian>

namespace {

bool WriteRegValue(HKEY root, const QString& keyPath, const QString& valueName, quint32 type,
                   const QByteArray& data)
{
    TPellRegistry registry;
    registry.SetRootKey(root);
    registry.SetAccess(GetRegAccessFlags(keyPath, false, true));
    // Missing keys on the path are created. The status of RegSetValueEx is tested directly and is
    // not kept in the object.
    return registry.OpenKey(keyPath, true) &&
           RegSetValueEx(registry.CurrentKey(), valueName, type,
                         reinterpret_cast<const quint8*>(data.constData()),
                         static_cast<quint32>(data.size())) == ERROR_SUCCESS;
}

} // namespace

bool ReadRegString(HKEY root, const QString& keyPath, const QString& valueName, QString& text,
                   bool view)
{
    text.clear();
    TPellRegistry registry;
    registry.SetRootKey(root);
    registry.SetAccess(GetRegAccessFlags(keyPath, true, view));
    if (!registry.OpenKeyReadOnly(keyPath))
        return false;
    // This is reached, and true returned, once the key opens, even when the value is missing.
    // Other types come back formatted, for example a DWORD as decimal.
    text = registry.GetDataAsString(valueName, false);
    return true;
}

QString GetRegString(HKEY root, const QString& keyPath, const QString& valueName, bool view)
{
    QString text;
    // A missing key and an empty value both give an empty string.
    return ReadRegString(root, keyPath, valueName, text, view) ? text : QString();
}

qint32 ReadRegInteger(HKEY root, const QString& keyPath, const QString& valueName,
                      qint32 defaultValue, bool view)
{
    TPellRegistry registry;
    registry.SetRootKey(root);
    registry.SetAccess(GetRegAccessFlags(keyPath, true, view));
    qint32 value = 0;
    // Falls back when the key or value is missing, or when the value is not a four-byte
    // DWORD-typed value.
    if (registry.OpenKeyReadOnly(keyPath) && registry.ReadInteger(valueName, value))
        return value;
    return defaultValue;
}

bool DeleteRegValue(HKEY root, const QString& keyPath, const QString& valueName)
{
    TPellRegistry registry;
    registry.SetRootKey(root);
    registry.SetAccess(GetRegAccessFlags(keyPath, false, true));
    // The key is opened without creating it, so deleting from a missing key fails instead of
    // adding the key.
    return registry.OpenKey(keyPath, false) && registry.DeleteValue(valueName);
}

REGSAM GetRegAccessFlags(const QString& keyPath, bool readOnly, bool view)
{
    const REGSAM mask = readOnly ? KEY_READ : KEY_ALL_ACCESS;
    if (!view || !IsWow64Windows())
        return mask;
    TOSVersionInfoEx info;
    const bool known = GetOSVersionInfo(info);
    // Vista and Server 2003 reach the 32-bit keys only through the 32-bit view.
    const bool oldWindows = known && ((info.MajorVersion == 6 && info.MinorVersion == 0) ||
                                      (info.MajorVersion == 5 && info.MinorVersion == 2));
    // An unknown version counts as a newer one. On a 6.0 system, "Software\Wow6432Node\X" gets
    // KEY_WOW64_32KEY; on 6.1 the same path gets KEY_WOW64_64KEY.
    if (keyPath.toLower().contains(QLatin1String("wow6432node")) && oldWindows)
        return mask | KEY_WOW64_32KEY;
    return mask | KEY_WOW64_64KEY;
}

bool WriteRegString(HKEY root, const QString& keyPath, const QString& valueName,
                    const QString& text)
{
    return WriteRegValue(root, keyPath, valueName, REG_SZ, RegStringBytes(text));
}

bool WriteRegInteger(HKEY root, const QString& keyPath, const QString& valueName, qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return WriteRegValue(root, keyPath, valueName, REG_DWORD, bytes);
}
