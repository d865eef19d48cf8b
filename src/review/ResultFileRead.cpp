/*
 * Loads a saved search result from a file and rebuilds it in a TSavedResult, refusing the whole
 * file at the first fault. ReadResultFile opens the path without blocking, accepts only a regular
 * file within kMaxResultFileBytes, reads it in pieces and hands the bytes to ParseResultFile. That
 * parses the JSON and runs a TResultReader, which checks format and version first, then the other
 * top-level fields, then search, folders and groups in that order, because members name their
 * folder by its index among the folders already read. On any failure *saved is left empty and
 * *error holds a message naming the file.
 */
#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "export/ExportTarget.h"
#include "ResultFile.h"
#include "ResultFileFields.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Looks up `key` in the Message section through Translate and passes the built-in English wording
// `def` along with it.
QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

// No file is larger; a bigger number is damage, not a file.
constexpr qint64 kMaxFileSize = qint64(1) << 60;

// Walks the document; the first fault names where it was met and stops everything.
class TResultReader
{
public:
    // The reader writes straight into `saved`, so a failed read can leave it half filled and the
    // caller must reset it.
    explicit TResultReader(TSavedResult& saved) : fSaved(saved) {}

    // Holds a path such as "groups[3].files[1].size", built from the `where` prefixes that each
    // step passes down.
    QString Fault; // where the document is damaged; empty while it is sound
    // Set only when the version is above kResultFileVersion; Version then holds that number,
    // capped so it fits an int.
    bool Newer = false;
    int Version = 0;

    bool Read(const QJsonObject& top);

private:
    // Only the first fault is kept, because the callers above the failing step also fail on their
    // way out. Returns false so a caller can write `return Fail(...)`.
    bool Fail(const QString& where)
    {
        if (Fault.isEmpty())
            Fault = where;
        return false;
    }
    bool TextOf(const QJsonObject& object, const char* key, const QString& where, QString* text);
    bool IntegerOf(const QJsonObject& object, const char* key, const QString& where, qint64* value);
    bool NumberText(const QJsonObject& object, const char* key, const QString& where,
                    quint64* value);
    bool BoolOf(const QJsonObject& object, const char* key, const QString& where, bool* value);
    bool TextListOf(const QJsonObject& object, const char* key, const QString& where,
                    QStringList* list);
    bool PathOf(const QJsonObject& object, const QString& where, QByteArray* path);
    bool ReadSearch(const QJsonObject& search);
    bool ReadFolders(const QJsonArray& folders);
    bool ReadGroups(const QJsonArray& groups);
    PDuplicateFile ReadMember(const QJsonValue& value, const QString& where);

    TSavedResult& fSaved;
    // Entry i is the folder read from folders[i]; a member's "folder" number indexes into this
    // vector.
    std::vector<TFolderEntry*> fFolders;
    // Entries of a folder for files on another device than the folder's.
    std::map<std::pair<int, quint64>, TFolderEntry*> fTwins;
    // Counts members across all groups in document order and is masked with kOrderMask when it is
    // stored.
    quint32 fOrder = 0;
};

bool TResultReader::TextOf(const QJsonObject& object, const char* key, const QString& where,
                           QString* text)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return Fail(where + QLatin1Char('.') + QLatin1String(key));
    *text = value.toString();
    return true;
}

// toInteger(0) yields 0 for a fraction or an out-of-range number, so a zero result is trusted only
// when the double is zero too. For example, 2.5 gives 0 against 2.5 and fails, 0 passes, and 7
// passes because QJsonValue(7) equals the item.
bool TResultReader::IntegerOf(const QJsonObject& object, const char* key, const QString& where,
                              qint64* value)
{
    const QJsonValue item = object.value(QLatin1String(key));
    // A fraction, or a number beyond 64 bits, was never written by a writer of this format.
    const qint64 integer = item.toInteger(0);
    if (!item.isDouble() || (integer == 0 && item.toDouble() != 0.0) ||
        (integer != 0 && QJsonValue(integer) != item))
        return Fail(where + QLatin1Char('.') + QLatin1String(key));
    *value = integer;
    return true;
}

// Device and inode numbers are stored as decimal text, so the whole unsigned 64-bit range is read
// back exactly.
bool TResultReader::NumberText(const QJsonObject& object, const char* key, const QString& where,
                               quint64* value)
{
    QString text;
    if (!TextOf(object, key, where, &text))
        return false;
    bool ok = false;
    *value = text.toULongLong(&ok, 10);
    // The empty test guards at(0). The digit test refuses text such as "+5" or " 5", which does
    // not start with a digit.
    if (!ok || text.isEmpty() || !text.at(0).isDigit())
        return Fail(where + QLatin1Char('.') + QLatin1String(key));
    return true;
}

bool TResultReader::BoolOf(const QJsonObject& object, const char* key, const QString& where,
                           bool* value)
{
    const QJsonValue item = object.value(QLatin1String(key));
    if (!item.isBool())
        return Fail(where + QLatin1Char('.') + QLatin1String(key));
    *value = item.toBool();
    return true;
}

// Items are appended to whatever `list` already holds. A non-string item fails with the items
// before it already appended.
bool TResultReader::TextListOf(const QJsonObject& object, const char* key, const QString& where,
                               QStringList* list)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        return Fail(where + QLatin1Char('.') + QLatin1String(key));
    for (const QJsonValue item : value.toArray()) {
        if (!item.isString())
            return Fail(where + QLatin1Char('.') + QLatin1String(key));
        list->append(item.toString());
    }
    return true;
}

// Exactly one of "path" and "path_bytes" must be present; both or neither fails under the "path"
// name. For example, {"path":"/a/"} gives "/a/" as UTF-8, while a path_bytes value that is not
// valid base64 fails under "path_bytes".
bool TResultReader::PathOf(const QJsonObject& object, const QString& where, QByteArray* path)
{
    const QJsonValue text = object.value(QLatin1String(kFieldPath));
    const QJsonValue bytes = object.value(QLatin1String(kFieldPathBytes));
    if (text.isString() && bytes.isUndefined()) {
        *path = text.toString().toUtf8();
    } else if (bytes.isString() && text.isUndefined()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            bytes.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return Fail(where + QLatin1Char('.') + QLatin1String(kFieldPathBytes));
        *path = *decoded;
    } else {
        return Fail(where + QLatin1Char('.') + QLatin1String(kFieldPath));
    }
    // No path holds a zero byte, and every path here is absolute.
    if (path->isEmpty() || path->at(0) != '/' || path->contains('\0'))
        return Fail(where + QLatin1Char('.') + QLatin1String(kFieldPath));
    return true;
}

// One name inside a folder: neither empty nor "." nor "..", and without a "/".
bool IsName(const QByteArray& name)
{
    // The length cap refuses a name longer than the record store can hold.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           size_t(name.size()) <= TFileRecordStore::kMaxNameLength;
}

// The seven fields are read in this order, and && stops at the first one that fails.
bool TResultReader::ReadSearch(const QJsonObject& search)
{
    const QString where = QStringLiteral("search");
    TResultSearch& out = fSaved.Search;
    return TextListOf(search, "folders", where, &out.Folders) &&
           TextListOf(search, "exclude_folders", where, &out.ExcludeFolders) &&
           TextListOf(search, "exclude_names", where, &out.ExcludeNames) &&
           TextListOf(search, "include_names", where, &out.IncludeNames) &&
           IntegerOf(search, "min_size", where, &out.MinSize) &&
           IntegerOf(search, "max_size", where, &out.MaxSize) &&
           TextOf(search, "filter", where, &out.Filter);
}

// The parent must be -1 or an earlier index, so fFolders[parent] already exists when it is used.
// Every folder path ends in '/'.
bool TResultReader::ReadFolders(const QJsonArray& folders)
{
    TFileRecordStore& store = fSaved.Result->Store;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString where = QStringLiteral("folders[%1]").arg(i);
        if (!folders.at(i).isObject())
            return Fail(where);
        const QJsonObject folder = folders.at(i).toObject();
        QByteArray path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 parent = 0;
        if (!PathOf(folder, where, &path) || !NumberText(folder, "device", where, &device) ||
            !NumberText(folder, "inode", where, &inode) ||
            !IntegerOf(folder, "parent", where, &parent))
            return false;
        // A folder names the one above it before itself, so the chain ends and has no loop.
        if (parent < -1 || parent >= i || !path.endsWith('/'))
            return Fail(where);
        // A child path is the parent path plus one name and '/'. For example, parent "/a/" and
        // path "/a/b/" give mid(3, 5-3-1=1) = "b".
        const TFolderEntry* above = parent >= 0 ? fFolders[size_t(parent)] : nullptr;
        // Below a folder means exactly one name deeper: a removal walks down by these names.
        if (above && (!path.startsWith(above->NativePath) ||
                      !IsName(path.mid(above->NativePath.size(),
                                       path.size() - above->NativePath.size() - 1))))
            return Fail(where + QStringLiteral(".path"));
        // The entry is created with an empty name, and the full byte path is stored in NativePath
        // instead.
        TFolderEntry* entry = store.NewFolder(QString(), device, inode, above);
        entry->NativePath = path;
        fFolders.push_back(entry);
    }
    return true;
}

// Returns the new file record, or nullptr after Fail has recorded where the member is damaged.
PDuplicateFile TResultReader::ReadMember(const QJsonValue& value, const QString& where)
{
    if (!value.isObject()) {
        Fail(where);
        return nullptr;
    }
    const QJsonObject member = value.toObject();
    QByteArray path;
    qint64 folderIndex = 0;
    qint64 size = 0;
    qint64 birth = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool otherLinks = false;
    bool unreadable = false;
    bool ticked = false;
    if (!IntegerOf(member, "folder", where, &folderIndex) || !PathOf(member, where, &path) ||
        !IntegerOf(member, "size", where, &size) || !IntegerOf(member, "birth_ns", where, &birth) ||
        !IntegerOf(member, "modified_ns", where, &modified) ||
        !IntegerOf(member, "changed_ns", where, &changed) ||
        !NumberText(member, "device", where, &device) ||
        !NumberText(member, "inode", where, &inode) ||
        !BoolOf(member, "other_links", where, &otherLinks) ||
        !BoolOf(member, "unreadable", where, &unreadable) ||
        !BoolOf(member, "ticked", where, &ticked))
        return nullptr;
    // The size must lie between 0 and 2^60 inclusive.
    if (size < 0 || size > kMaxFileSize) {
        Fail(where + QStringLiteral(".size"));
        return nullptr;
    }
    if (folderIndex < 0 || folderIndex >= qint64(fFolders.size())) {
        Fail(where + QStringLiteral(".folder"));
        return nullptr;
    }
    TFolderEntry* folder = fFolders[size_t(folderIndex)];
    // The name is everything after the folder path. For example, folder "/a/" and path "/a/x.jpg"
    // give "x.jpg", while "/a/s/x.jpg" fails because its rest holds a '/'.
    const QByteArray name = path.mid(folder->NativePath.size());
    if (!path.startsWith(folder->NativePath) || !IsName(name)) {
        Fail(where + QStringLiteral(".path"));
        return nullptr;
    }
    QByteArray digest;
    const QJsonValue digestValue = member.value(QLatin1String("digest"));
    // The digest is optional. When present it must be a string of exactly 32 hex digits that
    // decodes to 16 bytes; a non-string reads as empty text and fails the length test.
    if (!digestValue.isUndefined()) {
        const QString hex = digestValue.toString();
        digest = QByteArray::fromHex(hex.toLatin1());
        const bool allHex = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        if (!digestValue.isString() || hex.size() != 32 || !allHex || digest.size() != 16) {
            Fail(where + QStringLiteral(".digest"));
            return nullptr;
        }
    }
    // Files on another device than their folder's listing get an entry of their own.
    const TFolderEntry* home = folder;
    // The member's device is compared with the folder entry's FileDevice; on a mismatch the file
    // hangs under a twin entry that is created once per device.
    if (device != folder->FileDevice) {
        TFolderEntry*& twin = fTwins[{int(folderIndex), device}];
        if (!twin)
            twin = fSaved.Result->Store.NewFolderTwin(*folder, device);
        home = twin;
    }
    const PDuplicateFile file =
        fSaved.Result->Store.NewFile(home, name.data(), size_t(name.size()));
    if (!file) {
        Fail(where);
        return nullptr;
    }
    file->FileSize = size;
    file->CreateNs = birth;
    file->LastNs = modified;
    file->ChangeNs = changed;
    file->Inode = inode;
    file->OtherLinks = otherLinks;
    file->Unreadable = unreadable;
    // The mask wraps the running count into the width that Order can hold.
    file->Order = fOrder++ & TDuplicateFile::kOrderMask;
    file->bDel = false;
    if (!digest.isEmpty()) {
        std::memcpy(file->Digest, digest.constData(), sizeof file->Digest);
        file->HasDigest = true;
    }
    // Ticked files are remembered by record pointer in fSaved.Ticked, not as a flag on the record.
    if (ticked)
        fSaved.Ticked.insert(file);
    return file;
}

// A group that is not an object, or has no "files" array, reads as an empty array and fails as
// "groups[i].files".
bool TResultReader::ReadGroups(const QJsonArray& groups)
{
    TDuplicateResult& out = fSaved.Result->Groups;
    out.reserve(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString where = QStringLiteral("groups[%1]").arg(i);
        const QJsonArray files = groups.at(i).toObject().value(QLatin1String("files")).toArray();
        // A file alone is nobody's copy: no writer puts such a group in a result.
        if (files.size() < 2)
            return Fail(where + QStringLiteral(".files"));
        TDuplicateGroup group;
        group.reserve(files.size());
        for (qsizetype j = 0; j < files.size(); ++j) {
            const PDuplicateFile file =
                ReadMember(files.at(j), where + QStringLiteral(".files[%1]").arg(j));
            if (!file)
                return false;
            group.append(file);
        }
        out.append(std::move(group));
    }
    return true;
}

// Read returns false when the file is damaged and also when it is newer. ParseResultFile tells the
// two apart by Newer and Fault.
bool TResultReader::Read(const QJsonObject& top)
{
    QString format;
    qint64 version = 0;
    if (!TextOf(top, "format", QStringLiteral("$"), &format) ||
        format != QLatin1String(kResultFileFormat))
        return Fail(QStringLiteral("$.format"));
    if (!IntegerOf(top, "version", QStringLiteral("$"), &version) || version < 1)
        return Fail(QStringLiteral("$.version"));
    // The version is checked before any other field, so a newer layout is reported as newer rather
    // than as damaged.
    if (version > kResultFileVersion) {
        // Whatever else it holds may mean something this version does not know.
        Newer = true;
        Version = int(qMin<qint64>(version, 1 << 30));
        return false;
    }
    QString mode;
    bool complete = true;
    if (!TextOf(top, "program_version", QStringLiteral("$"), &fSaved.ProgramVersion) ||
        !TextOf(top, "mode", QStringLiteral("$"), &mode) ||
        !BoolOf(top, "complete", QStringLiteral("$"), &complete))
        return false;
    if (!ModeFromName(mode, &fSaved.Result->Mode))
        return Fail(QStringLiteral("$.mode"));
    // "complete": false marks the result as a stopped search.
    fSaved.Result->Stopped = !complete;
    const QJsonValue search = top.value(QLatin1String("search"));
    const QJsonValue folders = top.value(QLatin1String("folders"));
    const QJsonValue groups = top.value(QLatin1String("groups"));
    if (!search.isObject())
        return Fail(QStringLiteral("$.search"));
    if (!folders.isArray())
        return Fail(QStringLiteral("$.folders"));
    if (!groups.isArray())
        return Fail(QStringLiteral("$.groups"));
    // Folders must be read before groups, because ReadMember looks up fFolders by index.
    return ReadSearch(search.toObject()) && ReadFolders(folders.toArray()) &&
           ReadGroups(groups.toArray());
}

// Fills the message's placeholders in order: the file name first, then the values in `more`.
QString Named(const char* key, const char* def, const QString& name, const QStringList& more = {})
{
    return FormatText(Text(key, def), QStringList{name} + more);
}

} // namespace

// *saved is reset first and again on failure, so it holds either the whole result or an empty one,
// never a partial one.
bool ParseResultFile(const QByteArray& bytes, const QString& name, TSavedResult* saved,
                     QString* error)
{
    *saved = TSavedResult();
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    TResultReader reader(*saved);
    // A JSON syntax error, or a top value that is not an object, is reported by the parser's
    // offset instead of a field path.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        reader.Fault = QStringLiteral("offset %1").arg(parseError.offset);
    else
        reader.Read(document.object());
    if (reader.Newer) {
        *error =
            Named("ResultFileNewer",
                  "%s was saved by a newer version of Twinscout (result format %d; this "
                  "version reads up to %d). Update Twinscout to open it.",
                  name, {QString::number(reader.Version), QString::number(kResultFileVersion)});
    } else if (!reader.Fault.isEmpty()) {
        *error = Named("ResultFileDamaged",
                       "%s is damaged or is no saved result, so it was not opened (at %s).", name,
                       {reader.Fault});
    } else {
        return true;
    }
    *saved = TSavedResult();
    return false;
}

// The path is encoded and decoded once so that the name in messages matches the bytes actually
// opened.
bool ReadResultFile(const QString& path, TSavedResult* saved, QString* error)
{
    const QString name = QFile::decodeName(QFile::encodeName(path));
    // Never blocks on a FIFO put at the name; anything but a regular file is refused.
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info
    {
    };
    // fstat runs on the opened descriptor, so the type and size tested belong to the very file
    // that is read.
    if (fd < 0 || fstat(fd, &info) != 0) {
        *error = Named("ResultFileUnreadable", "%s cannot be read: %s", name,
                       {QString::fromLocal8Bit(std::strerror(errno))});
        if (fd >= 0)
            close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        *error =
            Named("ResultFileNotRegular", "%s is not a regular file; nothing was opened.", name);
        return false;
    }
    if (info.st_size > kMaxResultFileBytes) {
        close(fd);
        *error = Named("ResultFileTooBig",
                       "%s is larger than %d bytes; a saved result that big is not opened.", name,
                       {QString::number(kMaxResultFileBytes)});
        return false;
    }
    QFile file;
    QByteArray bytes;
    // With AutoCloseHandle the QFile closes fd itself; only when open fails does fd have to be
    // closed here.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        bytes.reserve(qsizetype(info.st_size));
        // Read to the end, not to the size seen, in pieces: the file may grow meanwhile.
        while (bytes.size() <= kMaxResultFileBytes) {
            const QByteArray piece = file.read(1 << 20);
            if (piece.isEmpty())
                break;
            bytes += piece;
        }
    } else {
        close(fd);
    }
    if (file.error() != QFileDevice::NoError) {
        *error = Named("ResultFileUnreadable", "%s cannot be read: %s", name, {file.errorString()});
        return false;
    }
    if (bytes.size() > kMaxResultFileBytes) {
        *error = Named("ResultFileTooBig",
                       "%s is larger than %d bytes; a saved result that big is not opened.", name,
                       {QString::number(kMaxResultFileBytes)});
        return false;
    }
    return ParseResultFile(bytes, name, saved, error);
}
