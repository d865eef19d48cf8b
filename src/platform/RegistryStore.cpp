/*
 * Keeps one registry root as an in-memory tree of TRegKey, mirrored to a JSON file. Root, Key and
 * IsCorrupt first call Refresh, which compares a stat stamp of the file with the last one seen and
 * parses the file again when it differs, so writes by other processes are picked up. Change runs a
 * callback on a copy of the tree, saves the copy, and only then adopts it, so a failed callback or
 * save leaves memory and file as they were. A file that does not parse marks the store corrupt:
 * reads see an empty root, and the first change whose callback succeeds moves the file aside
 * before writing.
 */
#include "RegistryStore.h"

#include "SmallFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written into each saved file as "format". KeyFromJson ignores members it does not know, so
// loading is not disturbed by it.
const QLatin1String kFormat("Twinscout registry 1");
// A store holds a few settings; anything this large is not one.
constexpr qint64 kMaxStoreSize = 16 * 1024 * 1024;

// Renames without ever replacing what is at `to`; false with errno set otherwise.
bool RenameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    // RENAME_NOREPLACE makes the rename fail with EEXIST when the target exists; EINVAL means the
    // flag is not supported.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // File systems without that flag: a hard link also refuses an existing name.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    // If unlink fails, both names remain and false is returned.
    return ::unlink(from.constData()) == 0;
}

struct TTypeName
{
    quint32 Type;
    QLatin1String Name;
};
// Used in both directions; types not listed are stored as plain numbers.
const TTypeName kTypeNames[] = {
    {REG_NONE, QLatin1String("REG_NONE")},
    {REG_SZ, QLatin1String("REG_SZ")},
    {REG_EXPAND_SZ, QLatin1String("REG_EXPAND_SZ")},
    {REG_BINARY, QLatin1String("REG_BINARY")},
    {REG_DWORD, QLatin1String("REG_DWORD")},
    {REG_DWORD_BIG_ENDIAN, QLatin1String("REG_DWORD_BIG_ENDIAN")},
    {REG_MULTI_SZ, QLatin1String("REG_MULTI_SZ")},
    {REG_QWORD, QLatin1String("REG_QWORD")},
};

bool SameName(const QString& a, const QString& b)
{
    // Key and value names match without regard to case.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

template <typename T> T* FindNamed(QList<T>& items, const QString& name)
{
    for (T& item : items)
        if (SameName(item.Name, name))
            return &item;
    return nullptr;
}

template <typename T> const T* FindNamed(const QList<T>& items, const QString& name)
{
    for (const T& item : items)
        if (SameName(item.Name, name))
            return &item;
    return nullptr;
}

QString HexText(quint32 number)
{
    return QStringLiteral("0x%1").arg(number, 0, 16);
}

bool ParseHexNumber(const QJsonValue& json, quint32& number)
{
    const QString text = json.toString();
    bool ok = false;
    // The 0x prefix is required: "0x1f" gives 31, while "1f" is refused.
    number = text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : 0;
    return ok;
}

QString HexList(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex(',').toUpper());
}

bool ParseHexList(const QString& text, QByteArray& data)
{
    data.clear();
    if (text.isEmpty())
        return true;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        // Each item must be two hex digits once trimmed: "01, ab" gives 01 AB, while "1" or "100"
        // is refused.
        if (!ok || byte > 0xFF || part.trimmed().size() != 2)
            return false;
        data.append(static_cast<char>(byte));
    }
    return true;
}

bool ParseType(const QJsonValue& json, quint32& type)
{
    if (json.isString()) {
        for (const TTypeName& entry : kTypeNames)
            if (json.toString() == entry.Name) {
                type = entry.Type;
                return true;
            }
        return false;
    }
    const double number = json.toDouble(-1);
    // Numbers must be whole and fit in 32 bits. Non-numbers fail through the -1 default, and 1.5
    // fails because toInteger gives 0 for it.
    if (number < 0 || number > 0xFFFFFFFF || number != static_cast<double>(json.toInteger()))
        return false;
    type = static_cast<quint32>(json.toInteger());
    return true;
}

QJsonValue TypeToJson(quint32 type)
{
    for (const TTypeName& entry : kTypeNames)
        if (entry.Type == type)
            return entry.Name;
    return static_cast<qint64>(type);
}

// Strings are kept readable when their bytes come back the same from the text.
QJsonObject ValueToJson(const TRegValue& value)
{
    QJsonObject json;
    json.insert(QLatin1String("type"), TypeToJson(value.Type));
    if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) {
        const QString text = RegStringFromBytes(value.Data);
        // The round trip fails for data without a final zero unit, with bytes after that unit, or
        // of odd length; such strings are saved as hex. "ab" stored as 61 00 62 00 00 00 stays
        // text.
        if (text.isValidUtf16() && RegStringBytes(text) == value.Data) {
            json.insert(QLatin1String("text"), text);
            return json;
        }
    }
    // Only a four-byte DWORD is written as a number; any other length keeps its exact bytes as
    // hex.
    if (value.Type == REG_DWORD && value.Data.size() == 4) {
        json.insert(QLatin1String("dword"),
                    static_cast<qint64>(qFromLittleEndian<quint32>(value.Data.constData())));
        return json;
    }
    json.insert(QLatin1String("hex"), HexList(value.Data));
    return json;
}

bool ValueFromJson(const QJsonValue& json, TRegValue& value)
{
    const QJsonObject object = json.toObject();
    // The type must parse first. Then text is preferred over dword, and dword over hex; an object
    // with none of them fails at the hex test. The data form need not match the type.
    if (!json.isObject() || !ParseType(object.value(QLatin1String("type")), value.Type))
        return false;
    if (object.contains(QLatin1String("text"))) {
        const QJsonValue text = object.value(QLatin1String("text"));
        value.Data = RegStringBytes(text.toString());
        return text.isString();
    }
    if (object.contains(QLatin1String("dword"))) {
        const QJsonValue dword = object.value(QLatin1String("dword"));
        const qint64 number = dword.toInteger(-1);
        // The dword must be a whole number from 0 to 0xFFFFFFFF, and it is stored as four
        // little-endian bytes.
        if (number < 0 || number > 0xFFFFFFFF || dword.toDouble() != static_cast<double>(number))
            return false;
        value.Data = QByteArray(4, Qt::Uninitialized);
        qToLittleEndian(static_cast<quint32>(number), value.Data.data());
        return true;
    }
    const QJsonValue hex = object.value(QLatin1String("hex"));
    return hex.isString() && ParseHexList(hex.toString(), value.Data);
}

QJsonObject KeyToJson(const TRegKey& key)
{
    QJsonObject json;
    // Access is written, as a 0x number, only when it is not KEY_ALL_ACCESS. Empty sections are
    // left out, so a bare key is saved as {}.
    if (key.Granted != KEY_ALL_ACCESS)
        json.insert(QLatin1String("access"), HexText(key.Granted));
    QJsonObject values;
    for (const TRegValue& value : key.Values)
        values.insert(value.Name, ValueToJson(value));
    if (!values.isEmpty())
        json.insert(QLatin1String("values"), values);
    QJsonObject keys;
    for (const TRegKey& subKey : key.SubKeys)
        keys.insert(subKey.Name, KeyToJson(subKey));
    if (!keys.isEmpty())
        json.insert(QLatin1String("keys"), keys);
    return json;
}

// Names that differ only in case make the file unreadable: either choice would lose data.
bool KeyFromJson(const QJsonValue& json, TRegKey& key)
{
    if (!json.isObject())
        return false;
    const QJsonObject object = json.toObject();
    // Without "access", the key keeps the rights a TRegKey starts with.
    if (object.contains(QLatin1String("access")) &&
        !ParseHexNumber(object.value(QLatin1String("access")), key.Granted))
        return false;
    const QJsonValue values = object.value(QLatin1String("values"));
    if (!values.isUndefined() && !values.isObject())
        return false;
    const QJsonObject valueObject = values.toObject();
    // QJsonObject hands names back sorted, so values and keys load in that order rather than in
    // the file's order.
    for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
        TRegValue value;
        value.Name = it.key();
        if (FindNamed(key.Values, value.Name) || !ValueFromJson(it.value(), value))
            return false;
        key.Values.append(value);
    }
    const QJsonValue keys = object.value(QLatin1String("keys"));
    if (!keys.isUndefined() && !keys.isObject())
        return false;
    const QJsonObject keyObject = keys.toObject();
    for (auto it = keyObject.begin(); it != keyObject.end(); ++it) {
        TRegKey subKey;
        subKey.Name = it.key();
        if (FindNamed(key.SubKeys, subKey.Name) || !KeyFromJson(it.value(), subKey))
            return false;
        key.SubKeys.append(subKey);
    }
    return true;
}

} // namespace

TRegKey* TRegKey::SubKey(const QString& name)
{
    return FindNamed(SubKeys, name);
}

const TRegKey* TRegKey::SubKey(const QString& name) const
{
    return FindNamed(SubKeys, name);
}

TRegValue* TRegKey::Value(const QString& name)
{
    return FindNamed(Values, name);
}

const TRegValue* TRegKey::Value(const QString& name) const
{
    return FindNamed(Values, name);
}

QByteArray RegStringBytes(const QString& text)
{
    // UTF-16LE units plus one zero unit: "ab" becomes 61 00 62 00 00 00, which is (2 + 1) * 2
    // bytes.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString RegStringFromBytes(const QByteArray& bytes)
{
    QString text;
    // Stops at the first zero unit; an odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = qFromLittleEndian<char16_t>(bytes.constData() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

TRegistryStore::TRegistryStore(QString filePath, bool readOnly)
    : fFilePath(std::move(filePath)), fReadOnly(readOnly || fFilePath.isEmpty())
{
}

bool TRegistryStore::IsCorrupt()
{
    Refresh();
    return fCorrupt;
}

const TRegKey& TRegistryStore::Root()
{
    // The reference holds until a later Refresh replaces fRoot.
    Refresh();
    return fRoot;
}

const TRegKey* TRegistryStore::Key(const QStringList& path)
{
    const TRegKey* key = &Root();
    for (const QString& name : path)
        if (!(key = key->SubKey(name)))
            return nullptr;
    return key;
}

REGSAM TRegistryStore::Granted(const TRegKey& key) const
{
    // A read-only store reports only the KEY_READ bits of what the key grants.
    return fReadOnly ? key.Granted & KEY_READ : key.Granted;
}

LSTATUS TRegistryStore::Change(const std::function<LSTATUS(TRegKey& root)>& change)
{
    if (fReadOnly)
        return ERROR_ACCESS_DENIED;
    // Refreshing first applies the change to what the file holds now, not to an older copy.
    Refresh();
    TRegKey changed = fRoot;
    LSTATUS result = change(changed);
    // The unreadable file may still hold the user's keys: it is kept under another name, and
    // when that fails nothing is written over it.
    if (result == ERROR_SUCCESS && fCorrupt && !MoveCorruptFileAside())
        result = ERROR_ACCESS_DENIED;
    if (result == ERROR_SUCCESS)
        result = Save(changed);
    if (result != ERROR_SUCCESS)
        return result;
    fRoot = std::move(changed);
    fCorrupt = false;
    // The stamp of the file just written is kept, so the next Refresh does not parse it again.
    fStamp = StampNow();
    return ERROR_SUCCESS;
}

QString TRegistryStore::DefaultFile(HKEY root)
{
    if (root == HKEY_CURRENT_USER)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QLatin1String("/Twinscout/registry-hkcu.json");
    if (root == HKEY_LOCAL_MACHINE)
        return QStringLiteral("/etc/twinscout/registry-hklm.json");
    // Other roots get no file, and with it a read-only, empty store.
    return {};
}

TRegistryStore::TStamp TRegistryStore::StampNow() const
{
    TStamp stamp;
    struct stat info
    {
    };
    // A missing file gives a stamp with Exists false. The inode tells apart a file replaced by
    // rename and one changed in place, even when size and time match.
    if (fFilePath.isEmpty() || ::stat(QFile::encodeName(fFilePath).constData(), &info) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Size = info.st_size;
    stamp.ModifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.Inode = info.st_ino;
    return stamp;
}

void TRegistryStore::Refresh()
{
    const TStamp now = StampNow();
    // With an unchanged stamp, the loaded tree stands.
    if (fLoaded && now == fStamp)
        return;
    fLoaded = true;
    fStamp = now;
    // Reset before reading, so a missing file gives an empty root, and a bad one gives an empty
    // root marked corrupt.
    fRoot = TRegKey{};
    fCorrupt = false;
    if (!now.Exists)
        return;
    QByteArray bytes;
    const TSmallFileRead read = ReadSmallFile(fFilePath, kMaxStoreSize, &bytes);
    if (read == TSmallFileRead::Missing)
        return; // removed since the look above
    QJsonParseError error{};
    const QJsonDocument document =
        read == TSmallFileRead::Read ? QJsonDocument::fromJson(bytes, &error) : QJsonDocument();
    TRegKey root;
    if (document.isObject() && error.error == QJsonParseError::NoError &&
        KeyFromJson(document.object(), root))
        fRoot = std::move(root);
    else
        fCorrupt = true;
}

LSTATUS TRegistryStore::Save(const TRegKey& root)
{
    // The folder is made if needed; if it cannot be, the open below fails. QSaveFile replaces the
    // old file only on commit, so a failed write leaves it whole.
    QDir().mkpath(QFileInfo(fFilePath).path());
    QSaveFile file(fFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return ERROR_ACCESS_DENIED;
    QJsonObject json = KeyToJson(root);
    json.insert(QLatin1String("format"), kFormat);
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}

bool TRegistryStore::MoveCorruptFileAside()
{
    const QByteArray from = QFile::encodeName(fFilePath);
    const QString base =
        fFilePath + QStringLiteral(".corrupt-") + Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Names are tried from base, then base-2 up to base-100, moving on only while the name is
    // taken. EEXIST stands for the case where every name was taken.
    int failure = EEXIST;
    for (int number = 1; number <= 100; ++number) {
        const QString aside =
            number == 1 ? base : base + QLatin1Char('-') + QString::number(number);
        if (RenameWithoutReplacing(from, QFile::encodeName(aside))) {
            qWarning("Twinscout: the registry file %s could not be read; it was kept as %s",
                     qUtf8Printable(fFilePath), qUtf8Printable(aside));
            return true;
        }
        failure = errno;
        if (failure == ENOENT)
            return true; // gone meanwhile: nothing left to keep
        if (failure != EEXIST)
            break;
    }
    qWarning("Twinscout: the registry file %s could not be read nor moved aside (%s); it is left "
             "as it is",
             qUtf8Printable(fFilePath), std::strerror(failure));
    return false;
}
