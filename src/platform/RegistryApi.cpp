/*
 * Emulates the Windows registry functions over TRegistryStore objects, one per predefined root,
 * each made on first use from its default file. An opened key is a number from a counter that maps
 * to its store, its path of names and the rights it was given. Each call resolves that number,
 * looks the path up again in the store, and checks the rights the call needs. The stores and the
 * handle table live in one process-wide object, and each entry point that touches them holds its
 * mutex for the whole call. Writes go through TRegistryStore::Change, which has saved the file
 * when it returns success.
 */
#include "RegistryApi.h"

#include "platform/RegistryStore.h"

#include <cstring>
#include <map>
#include <mutex>
#include <QFileInfo>
#include <QStringList>

namespace {

// What a handle stands for; the key is found again by its path on every call, so a store file
// replaced by another writer is seen at once.
struct TOpenKey
{
    // Shared, so a key keeps its store after SetRegistryStore puts another store behind the root.
    std::shared_ptr<TRegistryStore> Store;
    QStringList Path;
    // Only the rights asked for at open time, unless MAXIMUM_ALLOWED was asked.
    REGSAM Access = 0;
};

struct TRegistryState
{
    std::mutex Mutex;
    std::map<HKEY, std::shared_ptr<TRegistryStore>> Stores;
    std::map<HKEY, TOpenKey> Handles;
    // The counter only grows; each new handle takes its current value.
    HKEY NextHandle = 0x1000;
};

TRegistryState& State()
{
    // A function-local static is built once, on first use, even when several threads call.
    static TRegistryState state;
    return state;
}

bool IsPredefined(HKEY key)
{
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA;
}

// HKEY_LOCAL_MACHINE is system-wide: it takes changes only where this user may write its file.
bool MayWrite(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() ? info.isWritable() : QFileInfo(info.path()).isWritable();
}

std::shared_ptr<TRegistryStore> StoreLocked(TRegistryState& state, HKEY root)
{
    if (!IsPredefined(root))
        return nullptr;
    // The caller holds the mutex. The map slot is filled once. Every root except HKEY_CURRENT_USER
    // is read-only when its file may not be written, and a root with no default file gets an empty
    // path, which the store treats as read-only.
    std::shared_ptr<TRegistryStore>& store = state.Stores[root];
    if (!store) {
        const QString file = TRegistryStore::DefaultFile(root);
        store =
            std::make_shared<TRegistryStore>(file, root != HKEY_CURRENT_USER && !MayWrite(file));
    }
    return store;
}

// A predefined root is open with all the rights its key grants.
bool Resolve(TRegistryState& state, HKEY key, TOpenKey& open)
{
    if (IsPredefined(key)) {
        open.Store = StoreLocked(state, key);
        open.Path.clear();
        open.Access = open.Store->Granted(open.Store->Root());
        return true;
    }
    const auto it = state.Handles.find(key);
    if (it == state.Handles.end())
        return false;
    // A copy: callers extend Path without changing the table's entry.
    open = it->second;
    return true;
}

// Windows refuses a sub-key that starts with "\"; empty names between separators are skipped.
bool SplitPath(const QString& subKey, QStringList& names)
{
    names = subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return !subKey.startsWith(QLatin1Char('\\'));
}

// The view bits choose a view; there is only one here, so they ask for no right.
bool CheckAccess(REGSAM desired, REGSAM granted, REGSAM& access)
{
    // The view bits and MAXIMUM_ALLOWED are removed before the test, so KEY_READ with
    // KEY_WOW64_64KEY passes wherever KEY_READ is granted. MAXIMUM_ALLOWED gives the handle every
    // granted right; otherwise it gets just what was asked.
    const REGSAM wanted = desired & ~(KEY_WOW64_RES | MAXIMUM_ALLOWED);
    if ((wanted & ~granted) != 0)
        return false;
    access = (desired & MAXIMUM_ALLOWED) != 0 ? granted : wanted;
    return true;
}

HKEY NewHandle(TRegistryState& state, TOpenKey open)
{
    const HKEY handle = state.NextHandle;
    state.NextHandle += 4;
    state.Handles.emplace(handle, std::move(open));
    return handle;
}

// The mutable counterpart of TRegistryStore::Key, for use inside Change on the copy being changed.
// It returns null when a name is missing.
TRegKey* Walk(TRegKey& root, const QStringList& path)
{
    TRegKey* key = &root;
    for (const QString& name : path)
        if (!(key = key->SubKey(name)))
            return nullptr;
    return key;
}

// The key a path starts from and the names below it; the starting key must still exist.
LSTATUS BeginOpen(TRegistryState& state, HKEY key, const QString& subKey, TOpenKey& open,
                  QStringList& names)
{
    if (!Resolve(state, key, open))
        return ERROR_INVALID_HANDLE;
    if (!SplitPath(subKey, names))
        return ERROR_BAD_PATHNAME;
    // A handle whose key was deleted since it was opened fails here, before the sub-key is looked
    // at.
    if (!open.Store->Key(open.Path))
        return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, const QString& subKey, quint32 options, REGSAM samDesired,
                     HKEY* result)
{
    Q_UNUSED(options);
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    QStringList names;
    if (const LSTATUS status = BeginOpen(state, key, subKey, open, names); status != ERROR_SUCCESS)
        return status;
    // Names go below the base key's path: a handle on Software with "A\B" reaches Software\A\B.
    // Rights are checked on the target key, not on the base.
    open.Path += names;
    const TRegKey* target = open.Store->Key(open.Path);
    if (!target)
        return ERROR_FILE_NOT_FOUND;
    if (!CheckAccess(samDesired, open.Store->Granted(*target), open.Access))
        return ERROR_ACCESS_DENIED;
    *result = NewHandle(state, std::move(open));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, const QString& subKey, quint32 options, REGSAM samDesired,
                       HKEY* result, quint32* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    // Any other option, volatile included, is refused.
    if (options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    QStringList names;
    if (const LSTATUS status = BeginOpen(state, key, subKey, open, names); status != ERROR_SUCCESS)
        return status;
    TRegistryStore& store = *open.Store;
    // The base key is taken before the path grows, as the start of the search below.
    const TRegKey* parent = store.Key(open.Path);
    open.Path += names;
    if (const TRegKey* target = store.Key(open.Path)) {
        if (!CheckAccess(samDesired, store.Granted(*target), open.Access))
            return ERROR_ACCESS_DENIED;
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        *result = NewHandle(state, std::move(open));
        return ERROR_SUCCESS;
    }
    // Creating needs the right to add keys on the deepest key that exists.
    for (const QString& name : names) {
        // For A\B\C where only A exists, the loop stops at A, which then needs KEY_CREATE_SUB_KEY.
        const TRegKey* next = parent->SubKey(name);
        if (!next)
            break;
        parent = next;
    }
    // A new key has the rights of a fresh TRegKey, filtered by the store's read-only rule, and the
    // request is checked against those.
    if ((store.Granted(*parent) & KEY_CREATE_SUB_KEY) == 0 ||
        !CheckAccess(samDesired, store.Granted(TRegKey{}), open.Access))
        return ERROR_ACCESS_DENIED;
    // Change works on a copy of the tree, so the path is walked again from that copy's root,
    // adding each missing level in turn; pointers found earlier do not point into the copy.
    const LSTATUS status = store.Change([&open](TRegKey& root) {
        TRegKey* current = &root;
        for (const QString& name : open.Path) {
            TRegKey* next = current->SubKey(name);
            if (!next) {
                TRegKey added;
                added.Name = name;
                current->SubKeys.append(added);
                next = &current->SubKeys.last();
            }
            current = next;
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = REG_CREATED_NEW_KEY;
    *result = NewHandle(state, std::move(open));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const QString& valueName, quint32* type, quint8* data,
                        quint32* dataSize)
{
    // A buffer with no size is refused. Any other null argument only leaves out what is not asked
    // for.
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    if (!Resolve(state, key, open))
        return ERROR_INVALID_HANDLE;
    if ((open.Access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    const TRegKey* found = open.Store->Key(open.Path);
    if (!found)
        return ERROR_KEY_DELETED;
    const TRegValue* value = found->Value(valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    const auto size = static_cast<quint32>(value->Data.size());
    if (type)
        *type = value->Type;
    if (!dataSize)
        return ERROR_SUCCESS;
    // The needed size is written even when the buffer is short: a 10-byte value with room 4 gives
    // size 10, ERROR_MORE_DATA and an untouched buffer.
    const quint32 room = *dataSize;
    *dataSize = size;
    if (!data)
        return ERROR_SUCCESS;
    if (room < size)
        return ERROR_MORE_DATA;
    if (size > 0)
        std::memcpy(data, value->Data.constData(), size);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, const QString& valueName, quint32 type, const quint8* data,
                      quint32 dataSize)
{
    if (!data && dataSize > 0)
        return ERROR_INVALID_PARAMETER;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    if (!Resolve(state, key, open))
        return ERROR_INVALID_HANDLE;
    if ((open.Access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    // Null data with size 0 stores an empty value.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(dataSize));
    return open.Store->Change([&](TRegKey& root) {
        TRegKey* found = Walk(root, open.Path);
        if (!found)
            return ERROR_KEY_DELETED;
        TRegValue* value = found->Value(valueName);
        // Names match without regard to case. An existing value keeps the case of its name and
        // gets the new type and data.
        if (!value) {
            found->Values.append(TRegValue{valueName, type, {}});
            value = &found->Values.last();
        }
        value->Type = type;
        value->Data = bytes;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValue(HKEY key, const QString& valueName)
{
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    if (!Resolve(state, key, open))
        return ERROR_INVALID_HANDLE;
    if ((open.Access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    return open.Store->Change([&](TRegKey& root) {
        TRegKey* found = Walk(root, open.Path);
        if (!found)
            return ERROR_KEY_DELETED;
        const TRegValue* value = found->Value(valueName);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        // The index comes from the pointer's place in the same list it was found in.
        found->Values.removeAt(value - found->Values.constData());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegFlushKey(HKEY key)
{
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    TOpenKey open;
    return Resolve(state, key, open) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined roots are never in the table, so closing one always succeeds. A handle closed
    // twice gives ERROR_INVALID_HANDLE.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    return state.Handles.erase(key) > 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void SetRegistryStore(HKEY root, std::shared_ptr<TRegistryStore> store)
{
    // Null stores and other handles are ignored.
    if (!IsPredefined(root) || !store)
        return;
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    state.Stores[root] = std::move(store);
}

std::shared_ptr<TRegistryStore> RegistryStore(HKEY root)
{
    TRegistryState& state = State();
    const std::lock_guard lock(state.Mutex);
    return StoreLocked(state, root);
}

QString RegErrorText(LSTATUS code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return {};
    case ERROR_FILE_NOT_FOUND:
        return QStringLiteral("The system cannot find the file specified.");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Access is denied.");
    case ERROR_INVALID_HANDLE:
        return QStringLiteral("The handle is invalid.");
    case ERROR_WRITE_FAULT:
        return QStringLiteral("The system cannot write to the specified device.");
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral("The parameter is incorrect.");
    case ERROR_BAD_PATHNAME:
        return QStringLiteral("The specified path is invalid.");
    case ERROR_MORE_DATA:
        return QStringLiteral("More data is available.");
    case ERROR_KEY_DELETED:
        return QStringLiteral(
            "Illegal operation attempted on a registry key that has been marked for deletion.");
    default:
        // Codes without a text here read like "Error 1234.".
        return QStringLiteral("Error %1.").arg(code);
    }
}
