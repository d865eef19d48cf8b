/*
 * Wraps the registry calls in an object that holds a root handle, at most one open key with its
 * path, the access mask used to open keys, and the status of the last call. OpenKey and
 * OpenKeyReadOnly resolve a path against the root or the open key. ChangeKey then closes the old
 * key and adopts the new one, and every value method acts on that open key. Typed reads rest on
 * GetDataInfo for type and size and on GetData for the bytes. Each registry call stores its status
 * in FLastError, replacing the one before.
 */
#include "PellRegistry.h"

#include "platform/RegistryApi.h"
#include "platform/RegistryStore.h"

#include <array>
#include <QByteArray>
#include <QtEndian>

TPellRegistry::TPellRegistry() = default;

TPellRegistry::~TPellRegistry()
{
    CloseKey();
}

QString TPellRegistry::LastErrorMsg() const
{
    return RegErrorText(FLastError);
}

void TPellRegistry::SetRootKey(HKEY rootKey)
{
    if (rootKey == FRootKey)
        return;
    if (FCloseRootKey) {
        FLastError = RegCloseKey(FRootKey);
        FCloseRootKey = false;
    }
    FRootKey = rootKey;
    // The open key was reached from the old root, so it is closed rather than kept under the new
    // one.
    CloseKey();
}

QString TPellRegistry::RootKeyName() const
{
    static const std::array<QLatin1String, 7> kNames = {
        QLatin1String("HKEY_CLASSES_ROOT"),     QLatin1String("HKEY_CURRENT_USER"),
        QLatin1String("HKEY_LOCAL_MACHINE"),    QLatin1String("HKEY_USERS"),
        QLatin1String("HKEY_PERFORMANCE_DATA"), QLatin1String("HKEY_CURRENT_CONFIG"),
        QLatin1String("HKEY_DYN_DATA")};
    // A root before the first predefined key, or past the seven names, gives an empty string, so
    // any other handle has no name.
    if (FRootKey < HKEY_CLASSES_ROOT || FRootKey - HKEY_CLASSES_ROOT >= kNames.size())
        return {};
    return kNames.at(FRootKey - HKEY_CLASSES_ROOT);
}

void TPellRegistry::CloseKey()
{
    if (!FCurrentKey)
        return;
    if (!FLazyWrite)
        FLastError = RegFlushKey(FCurrentKey);
    FLastError = RegCloseKey(FCurrentKey);
    FCurrentKey = 0;
    FCurrentPath.clear();
}

HKEY TPellRegistry::BaseKey(bool relative) const
{
    return relative && FCurrentKey ? FCurrentKey : FRootKey;
}

QString TPellRegistry::OpenedPath(bool relative, const QString& subKey) const
{
    return relative && FCurrentKey ? FCurrentPath + QLatin1Char('\\') + subKey : subKey;
}

void TPellRegistry::ChangeKey(HKEY value, const QString& path)
{
    CloseKey();
    FCurrentKey = value;
    FCurrentPath = path;
}

bool TPellRegistry::OpenKey(const QString& key, bool canCreate)
{
    // A leading backslash means a path from the root and is stripped, because the lower layer
    // refuses it. With Software open, "Sub" opens Software\Sub and "\Other" opens Other below the
    // root.
    const bool relative = !key.startsWith(QLatin1Char('\\'));
    const QString subKey = relative ? key : key.mid(1);
    HKEY opened = 0;
    // An empty sub-key goes to RegOpenKeyEx even when creating, which opens the base key itself
    // again.
    if (canCreate && !subKey.isEmpty())
        FLastError =
            RegCreateKeyEx(BaseKey(relative), subKey, REG_OPTION_NON_VOLATILE, FAccess, &opened);
    else
        FLastError = RegOpenKeyEx(BaseKey(relative), subKey, 0, FAccess, &opened);
    if (FLastError != ERROR_SUCCESS)
        return false;
    // The arguments are evaluated before ChangeKey clears the old path. On failure the previous
    // key stays open.
    ChangeKey(opened, OpenedPath(relative, subKey));
    return true;
}

bool TPellRegistry::OpenKeyReadOnly(const QString& key)
{
    const bool relative = !key.startsWith(QLatin1Char('\\'));
    const QString subKey = relative ? key : key.mid(1);
    // Only the view bits of the caller's mask are kept, and they are combined with each weaker set
    // of rights in turn.
    const REGSAM view = FAccess & KEY_WOW64_RES;
    // Keys that refuse full reading may still allow enumerating, or querying alone.
    for (const REGSAM rights :
         {KEY_READ, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
          KEY_QUERY_VALUE}) {
        HKEY opened = 0;
        FLastError = RegOpenKeyEx(BaseKey(relative), subKey, 0, view | rights, &opened);
        if (FLastError == ERROR_SUCCESS) {
            // The mask that worked replaces FAccess, so later OpenKey calls on this object ask for
            // these rights only.
            FAccess = view | rights;
            ChangeKey(opened, OpenedPath(relative, subKey));
            return true;
        }
    }
    return false;
}

bool TPellRegistry::DeleteValue(const QString& name)
{
    FLastError = RegDeleteValue(FCurrentKey, name);
    return FLastError == ERROR_SUCCESS;
}

bool TPellRegistry::GetDataInfo(const QString& valueName, TRegDataInfoEx& value)
{
    value = TRegDataInfoEx{};
    quint32 type = REG_NONE;
    quint32 size = 0;
    FLastError = RegQueryValueEx(FCurrentKey, valueName, &type, nullptr, &size);
    if (FLastError != ERROR_SUCCESS)
        return false;
    value.RegData = static_cast<quint8>(type);
    value.DataSize = static_cast<qint32>(size);
    return true;
}

int TPellRegistry::GetData(const QString& name, void* buffer, int bufSize, quint32& regData)
{
    quint32 type = REG_NONE;
    // A negative size counts as none. A value larger than the buffer gives ERROR_MORE_DATA and -1;
    // for example, 6 bytes into bufSize 4.
    auto size = static_cast<quint32>(qMax(bufSize, 0));
    FLastError = RegQueryValueEx(FCurrentKey, name, &type, static_cast<quint8*>(buffer), &size);
    regData = type;
    return FLastError == ERROR_SUCCESS ? static_cast<int>(size) : -1;
}

bool TPellRegistry::ReadInteger(const QString& name, qint32& value)
{
    TRegDataInfoEx info;
    if (!GetDataInfo(name, info) ||
        (info.RegData != REG_DWORD && info.RegData != REG_DWORD_BIG_ENDIAN))
        return false;
    std::array<char, 4> bytes{};
    quint32 type = REG_NONE;
    // Exactly four bytes must come back: a shorter value returns fewer, and a longer one fails
    // with -1.
    if (GetData(name, bytes.data(), 4, type) != 4)
        return false;
    value = qFromLittleEndian<qint32>(bytes.data());
    return true;
}

QByteArray TPellRegistry::ReadAll(const QString& name, const TRegDataInfoEx& info)
{
    QByteArray bytes(info.DataSize, '\0');
    quint32 type = REG_NONE;
    const int read = GetData(name, bytes.data(), info.DataSize, type);
    // If the value grew after GetDataInfo, the read fails and the result is empty. If it shrank,
    // the array is cut to what was read.
    bytes.truncate(qMax(read, 0));
    return bytes;
}

qint64 TPellRegistry::ReadInteger64(const QString& name)
{
    TRegDataInfoEx info;
    if (!GetDataInfo(name, info))
        return 0;
    QByteArray bytes = ReadAll(name, info).left(8);
    // Any type is read, and it is padded with zero high bytes: stored 04 03 02 01 becomes
    // 0x01020304. A missing value gives 0.
    bytes.append(8 - bytes.size(), '\0');
    return qFromLittleEndian<qint64>(bytes.constData());
}

int TPellRegistry::ReadBinaryData(const QString& name, void* buffer, int bufSize)
{
    TRegDataInfoEx info;
    if (!GetDataInfo(name, info))
        return 0;
    quint32 type = REG_NONE;
    // The buffer is filled only when it is large enough, but the stored size is returned either
    // way, which tells a caller with a short buffer how much room is needed.
    if (bufSize >= info.DataSize)
        GetData(name, buffer, info.DataSize, type);
    return info.DataSize;
}

QString TPellRegistry::GetDataAsString(const QString& name, bool prefixType)
{
    TRegDataInfoEx info;
    if (!GetDataInfo(name, info))
        return {};
    // With prefixType, REG_EXPAND_SZ is not read as text and REG_DWORD_BIG_ENDIAN is not read as a
    // number; both fall through to the hex form.
    const bool text = info.RegData == REG_SZ || (info.RegData == REG_EXPAND_SZ && !prefixType);
    if (text) {
        // Two zero bytes more end the text even when the value carries no NUL.
        QByteArray buffer(info.DataSize + 2, '\0');
        quint32 type = REG_NONE;
        GetData(name, buffer.data(), info.DataSize, type);
        return RegStringFromBytes(buffer);
    }
    qint32 number = 0;
    if (info.RegData == REG_DWORD || (info.RegData == REG_DWORD_BIG_ENDIAN && !prefixType)) {
        if (!ReadInteger(name, number))
            return {};
        const auto dword = static_cast<quint32>(number);
        // 255 becomes "dword:000000FF".
        if (info.RegData == REG_DWORD && prefixType)
            return QLatin1String("dword:") +
                   QString::number(dword, 16).rightJustified(8, QLatin1Char('0')).toUpper();
        return QString::number(dword);
    }
    if (info.RegData == REG_QWORD && !prefixType)
        return QString::number(ReadInteger64(name));
    // Bytes 01 AB give "01,AB"; with prefixType, a value of type 3 gives "hex(3):01,AB".
    const QString list = QString::fromLatin1(ReadAll(name, info).toHex(',').toUpper());
    return prefixType ? QStringLiteral("hex(%1):").arg(info.RegData, 0, 16) + list : list;
}
