/*
 * Writes a search result as JSON: a header with the format, version, save time and the search's
 * settings, then the groups of two or more members, then the folders those members were in.
 * TFolderTable gives each folder an index as members name it, so WriteAll emits the folder list
 * only after all groups. Output goes through TChunkedOutput, either into memory or into a
 * temporary file that is committed only when every write and the flush succeeded.
 */
#include "ResultFile.h"

#include "config/ChunkedOutput.h"
#include "config/JsonText.h"
#include "export/ExportTarget.h"
#include "ResultFileFields.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <vector>

namespace {

bool IsUtf8(const QByteArray& bytes)
{
    // Stateless, so each call judges its bytes alone; a NUL also counts as not UTF-8, so such
    // names go out as base64.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError() && !text.contains(QChar(0));
}

// `"path":"..."` for a name in UTF-8; `"path_bytes":"<base64>"` for one that is not, which
// text would not keep.
QByteArray PathField(const QByteArray& native)
{
    if (IsUtf8(native))
        return "\"" + QByteArray(kFieldPath) + "\":" + JsonText(native);
    return "\"" + QByteArray(kFieldPathBytes) + "\":\"" + native.toBase64() + "\"";
}

QByteArray TextList(const QStringList& list)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < list.size(); ++i)
        out += (i ? "," : "") + JsonText(list.at(i));
    return out + "]";
}

QByteArray Bool(bool value)
{
    return value ? "true" : "false";
}

// The folders the members are in, each after the folder it was listed in.
class TFolderTable
{
public:
    int IndexOf(const TFolderEntry* folder)
    {
        const auto known = fIndex.constFind(folder);
        if (known != fIndex.constEnd())
            return *known;
        // The parent is indexed first, so every folder's parent index is smaller than its own, or
        // -1 when it has none.
        const int parent = folder->Parent ? IndexOf(folder->Parent) : -1;
        const int index = int(fFolders.size());
        fFolders.push_back({folder, parent});
        fIndex.insert(folder, index);
        return index;
    }
    void Write(TChunkedOutput& out) const
    {
        for (size_t i = 0; i < fFolders.size(); ++i) {
            const TFolderEntry& folder = *fFolders[i].Entry;
            // Device and inode are quoted, so their digits survive readers that keep JSON numbers
            // as doubles.
            out << (i ? ",\n" : "\n") << "{" << PathField(folder.NativePath) << ",\"device\":\""
                << QByteArray::number(folder.Device) << "\",\"inode\":\""
                << QByteArray::number(folder.Inode) << "\",\"parent\":" << fFolders[i].Parent
                << "}";
        }
    }

private:
    struct TEntry
    {
        const TFolderEntry* Entry;
        int Parent;
    };
    std::vector<TEntry> fFolders;
    QHash<const TFolderEntry*, int> fIndex;
};

QByteArray MemberText(const TDuplicateFile& file, int folder, bool ticked)
{
    QByteArray path = file.Folder() ? file.Folder()->NativePath : QByteArray();
    path += file.Name();
    // folder is -1 for a member with no folder entry, whose path is then its name alone.
    QByteArray out = "{\"folder\":" + QByteArray::number(folder) + "," + PathField(path) +
                     ",\"size\":" + QByteArray::number(file.FileSize) +
                     ",\"birth_ns\":" + QByteArray::number(file.CreateNs) +
                     ",\"modified_ns\":" + QByteArray::number(file.LastNs) +
                     ",\"changed_ns\":" + QByteArray::number(file.ChangeNs) + ",\"device\":\"" +
                     QByteArray::number(file.Device()) + "\",\"inode\":\"" +
                     QByteArray::number(file.Inode) + "\"";
    // A member that was never hashed gets no digest field rather than an empty one.
    if (file.HasDigest)
        out += ",\"digest\":\"" +
               QByteArray(reinterpret_cast<const char*>(file.Digest), qsizetype(sizeof file.Digest))
                   .toHex() +
               "\"";
    out += ",\"other_links\":" + Bool(file.OtherLinks) +
           ",\"unreadable\":" + Bool(file.Unreadable) + ",\"ticked\":" + Bool(ticked) + "}";
    return out;
}

bool WriteAll(TChunkedOutput& out, const TSearchResult& result, const TResultSearch& search,
              const QSet<const TDuplicateFile*>& ticked)
{
    out << "{\"format\":" << JsonText(QByteArray(kResultFileFormat))
        << ",\"version\":" << qint64(kResultFileVersion)
        << ",\"program_version\":" << JsonText(QByteArray(TWINSCOUT_VERSION))
        << ",\"saved\":" << JsonText(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
        << ",\"mode\":" << JsonText(QByteArray(ModeName(result.Mode)))
        << ",\"complete\":" << Bool(!result.Stopped)
        << ",\n\"search\":{\"folders\":" << TextList(search.Folders)
        << ",\"exclude_folders\":" << TextList(search.ExcludeFolders)
        << ",\"exclude_names\":" << TextList(search.ExcludeNames)
        << ",\"include_names\":" << TextList(search.IncludeNames)
        << ",\"min_size\":" << search.MinSize << ",\"max_size\":" << search.MaxSize
        << ",\"filter\":" << JsonText(search.Filter) << "},\n\"groups\":[";
    // Folders are written after the groups that name them, so they are gathered on the way.
    TFolderTable folders;
    bool firstGroup = true;
    for (const TDuplicateGroup& group : result.Groups) {
        if (group.size() < 2)
            continue; // a file alone is nobody's copy
        // firstGroup puts commas only between written groups, so skipped single-member groups
        // leave no empty element.
        out << (firstGroup ? "\n" : ",\n") << "{\"files\":[";
        firstGroup = false;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const TDuplicateFile& file = *group.at(i);
            const int folder = file.Folder() ? folders.IndexOf(file.Folder()) : -1;
            // ticked is looked up by address, so it must hold pointers into this same result.
            out << (i ? ",\n" : "\n") << MemberText(file, folder, ticked.contains(&file));
        }
        out << "]}";
    }
    out << "\n],\n\"folders\":[";
    folders.Write(out);
    out << "\n]}\n";
    // False when a chunk could not be written; WriteResultFile then reports the file's error
    // string.
    return out.Flush();
}

} // namespace

QByteArray ResultFileBytes(const TSearchResult& result, const TResultSearch& search,
                           const QSet<const TDuplicateFile*>& ticked)
{
    // With no device the output stays in its buffer, which is returned whole.
    TChunkedOutput out(nullptr);
    WriteAll(out, result, search, ticked);
    return out.Buffer();
}

bool WriteResultFile(const QString& path, const TSearchResult& result, const TResultSearch& search,
                     const QSet<const TDuplicateFile*>& ticked, QString* error)
{
    TReplacingFile file(path);
    if (!file.Open(error))
        return false;
    TChunkedOutput out(&file.File());
    // The explicit flush surfaces errors of data QFile still buffered; only after it is the
    // temporary file committed.
    if (!WriteAll(out, result, search, ticked) || !file.File().flush()) {
        *error = file.File().errorString();
        return false;
    }
    // Open and Commit report their own failures through error.
    return file.Commit(error);
}
