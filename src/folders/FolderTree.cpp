/*
 * Builds a flat tree of the scanned folders from a search result, with each folder's size,
 * contents and hash derived from the files' digests. The constructor's steps depend on one another
 * in order. OrderFolders sorts folders by path, so each subtree is the index range from a folder
 * to its End, and maps every file to its folder. AssignContents gives each file a content number
 * taken from its digest, the empty-file digest or its hard-link identity. SumUp then walks the
 * folders from last to first, so every child is finished before its parent: it adds up sizes,
 * counts hard-linked files once, hashes each known folder and gathers the sorted contents it
 * shares with others.
 */
#include "FolderTree.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <unordered_map>

namespace {

// MD5 of no bytes: the content of every empty file, which the search does not read.
constexpr quint8 kEmptyDigest[16] = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                     0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
// Tag byte for a subfolder in a hash entry. It differs from the tags 0 and 1 that KeyOf writes, so
// a folder and a file with the same bytes after the tag hash differently.
constexpr quint8 kFolderKind = 2;

const TFolderEntry* OwnEntry(const TFolderEntry* folder)
{
    // A twin entry is replaced by the entry it names, so files on both devices map to one tree
    // folder.
    return folder && folder->TwinOf ? folder->TwinOf : folder;
}

// The last part of a folder's path, without slashes.
QByteArrayView FolderName(const TFolderEntry& folder)
{
    const QByteArray& path = folder.NativePath;
    const qsizetype end = path.size() - 1; // the trailing slash
    if (end <= 0)
        return {};
    // For "/a/b/", end is 4 and slash is 2, which gives "b"; for "/", end is 0 and the name is
    // empty.
    const qsizetype slash = path.lastIndexOf('/', end - 1);
    return QByteArrayView(path.constData() + slash + 1, end - slash - 1);
}

bool SameFile(const TDuplicateFile& a, const TDuplicateFile& b)
{
    return a.Inode == b.Inode && a.Device() == b.Device();
}

} // namespace

TFolderTree::TFolderTree(const TSearchResult& result)
{
    const std::vector<PDuplicateFile>& files = result.Listed;
    OrderFolders(result.Store, files);
    const std::vector<quint32> linked = AssignContents(files);
    SumUp(files, linked);
}

// Folder paths sorted as bytes put every folder right before everything below it, since all
// paths that share a prefix sort together; so the order does not depend on the walk's threads.
void TFolderTree::OrderFolders(const TFileRecordStore& store,
                               const std::vector<PDuplicateFile>& files)
{
    std::vector<const TFolderEntry*> entries;
    store.ForEachFolder([&entries](const TFolderEntry& folder) {
        // Twins are left out; their files reach the tree through OwnEntry.
        if (!folder.TwinOf)
            entries.push_back(&folder);
    });
    std::sort(entries.begin(), entries.end(), [](const TFolderEntry* a, const TFolderEntry* b) {
        return a->NativePath < b->NativePath;
    });
    std::unordered_map<const TFolderEntry*, quint32> index;
    index.reserve(entries.size());
    fFolders.resize(entries.size());
    for (quint32 i = 0; i < entries.size(); ++i) {
        index.emplace(entries[i], i);
        fFolders[i].Entry = entries[i];
        // End starts as the folder alone and is widened below to cover its subtree.
        fFolders[i].End = i + 1;
    }
    for (quint32 i = 0; i < entries.size(); ++i) {
        const auto parent = index.find(entries[i]->Parent);
        // A parent outside the tree, or one sorted after the child, leaves the folder a root.
        if (parent == index.end() || parent->second >= i)
            continue;
        fFolders[i].Parent = parent->second;
        fFolders[i].Depth = fFolders[parent->second].Depth + 1;
    }
    // From the last index down, a child's End is final before it widens its parent's: for a/,
    // a/b/, a/b/c/ at 0, 1 and 2, index 2 sets End of 1 to 3, and 1 then sets End of 0 to 3.
    for (quint32 i = quint32(entries.size()); i-- > 0;) {
        if (fFolders[i].Parent != kNone)
            fFolders[fFolders[i].Parent].End =
                std::max(fFolders[fFolders[i].Parent].End, fFolders[i].End);
    }
    // Files whose folder is not in the tree keep kNone and count in no folder.
    fFileFolder.assign(files.size(), kNone);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto found = index.find(OwnEntry(files[i]->Folder()));
        if (found != index.end())
            fFileFolder[i] = found->second;
    }
}

// Tag 0 with a digest (the empty-file one, or that of the file's key source); tag 1 with device
// and inode for a linked file none of whose names was digested. False means the content is
// unknown, and the file gets no content number.
bool TFolderTree::KeyOf(const std::vector<PDuplicateFile>& files, quint32 file, TKey* key) const
{
    const TDuplicateFile& own = *files[file];
    const TDuplicateFile& source = *files[fKeySource[file]];
    (*key)[0] = 0;
    if (own.FileSize == 0) {
        std::memcpy(key->data() + 1, kEmptyDigest, 16);
        return true;
    }
    if (source.HasDigest) {
        std::memcpy(key->data() + 1, source.Digest, 16);
        return true;
    }
    if (fByIdentity[file]) {
        (*key)[0] = 1;
        const quint64 device = own.Device();
        std::memcpy(key->data() + 1, &device, 8);
        std::memcpy(key->data() + 9, &own.Inode, 8);
        return true;
    }
    return false;
}

// Numbers the contents. The search digests one name of a file only; its other names share
// that digest, or, with none digested, the file's identity stands for their content.
std::vector<quint32> TFolderTree::AssignContents(const std::vector<PDuplicateFile>& files)
{
    const auto count = quint32(files.size());
    fKeySource.resize(count);
    std::iota(fKeySource.begin(), fKeySource.end(), 0u);
    fByIdentity.assign(count, false);
    std::vector<quint32> linked;
    for (quint32 i = 0; i < count; ++i) {
        if (files[i]->OtherLinks)
            linked.push_back(i);
    }
    // Device, then inode, so all names of one file form one run.
    std::sort(linked.begin(), linked.end(), [&files](quint32 a, quint32 b) {
        const quint64 deviceA = files[a]->Device();
        const quint64 deviceB = files[b]->Device();
        return deviceA != deviceB ? deviceA < deviceB : files[a]->Inode < files[b]->Inode;
    });
    for (size_t run = 0; run < linked.size();) {
        size_t end = run + 1;
        while (end < linked.size() && SameFile(*files[linked[run]], *files[linked[end]]))
            ++end;
        if (end - run > 1) {
            quint32 source = kNone;
            // The run's first digested name becomes the key source for every name; when none was
            // digested, all of them use identity.
            for (size_t k = run; k < end && source == kNone; ++k) {
                if (files[linked[k]]->HasDigest)
                    source = linked[k];
            }
            for (size_t k = run; k < end; ++k) {
                if (source != kNone)
                    fKeySource[linked[k]] = source;
                else
                    fByIdentity[linked[k]] = true;
            }
        }
        run = end;
    }

    TKey key{};
    for (quint32 i = 0; i < count; ++i) {
        if (KeyOf(files, i, &key))
            fByContent.push_back(i);
    }
    // Keys are rebuilt in the comparator instead of stored; equal keys fall back to index, which
    // keeps the order fixed.
    std::sort(fByContent.begin(), fByContent.end(), [this, &files](quint32 a, quint32 b) {
        TKey keyA{};
        TKey keyB{};
        KeyOf(files, a, &keyA);
        KeyOf(files, b, &keyB);
        return keyA != keyB ? keyA < keyB : a < b;
    });
    fContentOf.assign(count, kNone);
    TKey previous{};
    for (quint32 k = 0; k < fByContent.size(); ++k) {
        KeyOf(files, fByContent[k], &key);
        // Each new key opens a content, so content c spans fContentStart[c] up to fContentStart[c
        // + 1] in fByContent; the push after the loop closes the last range.
        if (k == 0 || key != previous) {
            fContentStart.push_back(k);
            previous = key;
        }
        fContentOf[fByContent[k]] = quint32(fContentStart.size() - 1);
    }
    fContentStart.push_back(quint32(fByContent.size()));
    return linked;
}

quint32 TFolderTree::CommonFolder(quint32 a, quint32 b) const
{
    // The deeper folder climbs first; folders under different roots end at kNone.
    while (a != kNone && b != kNone && a != b) {
        if (fFolders[a].Depth >= fFolders[b].Depth)
            a = fFolders[a].Parent;
        else
            b = fFolders[b].Parent;
    }
    return a == b ? a : kNone;
}

void TFolderTree::SumUp(const std::vector<PDuplicateFile>& files,
                        const std::vector<quint32>& linked)
{
    const auto folderCount = quint32(fFolders.size());
    // Each folder's own files, one folder after another.
    std::vector<quint32> fileStart(size_t(folderCount) + 1, 0);
    for (const quint32 folder : fFileFolder) {
        if (folder != kNone)
            ++fileStart[folder + 1];
    }
    std::partial_sum(fileStart.begin(), fileStart.end(), fileStart.begin());
    std::vector<quint32> folderFiles(fileStart.back());
    {
        std::vector<quint32> next(fileStart.begin(), fileStart.end() - 1);
        for (quint32 i = 0; i < files.size(); ++i) {
            if (fFileFolder[i] != kNone)
                folderFiles[next[fFileFolder[i]]++] = i;
        }
    }
    std::vector<bool> unknownHere(folderCount, false);
    for (quint32 i = 0; i < files.size(); ++i) {
        const quint32 folder = fFileFolder[i];
        if (folder == kNone)
            continue;
        fFolders[folder].Size += files[i]->FileSize;
        fFolders[folder].Freed += files[i]->FreedByRemoval();
        // One file without a content makes its folder unknown; a content seen once means the
        // folder holds a file with no copy.
        if (fContentOf[i] == kNone)
            unknownHere[folder] = true;
        else if (Occurrences(fContentOf[i]) == 1)
            fFolders[folder].Single = true;
    }
    // A file with several names counts once in every folder that holds one of them: once
    // more at each of its names, once less where two neighbours in walk order meet.
    std::vector<quint32> places;
    for (size_t run = 0; run < linked.size();) {
        size_t end = run + 1;
        while (end < linked.size() && SameFile(*files[linked[run]], *files[linked[end]]))
            ++end;
        places.clear();
        for (size_t k = run; k < end; ++k) {
            if (fFileFolder[linked[k]] != kNone)
                places.push_back(fFileFolder[linked[k]]);
        }
        std::sort(places.begin(), places.end());
        // For example, one file named in a/x/ and a/y/ adds its size to both, and both later pass
        // it up to a/; subtracting it once at their common folder a/ leaves it counted once there
        // and above.
        for (size_t k = 1; k < places.size(); ++k) {
            const quint32 common = CommonFolder(places[k - 1], places[k]);
            if (common != kNone)
                fFolders[common].Size -= files[linked[run]]->FileSize;
        }
        run = end;
    }

    // Known starts true and is only ever cleared, here or through an unknown child.
    for (TFolder& folder : fFolders)
        folder.Known = true;
    std::vector<quint32> childCount(folderCount, 0);
    std::vector<quint32> gathered;
    for (quint32 f = folderCount; f-- > 0;) {
        TFolder& folder = fFolders[f];
        const TFolderEntry& entry = *folder.Entry;
        folder.Files += entry.HeldFiles;
        folder.Folders += entry.HeldFolders;
        // The listed files and finished subfolders must match the counts the walk recorded, or
        // something in the folder was not listed.
        folder.Known = folder.Known && !unknownHere[f] &&
                       fileStart[f + 1] - fileStart[f] == entry.HeldFiles &&
                       childCount[f] == entry.HeldFolders;
        if (folder.Known)
            HashFolder(f, files, folderFiles.data() + fileStart[f],
                       fileStart[f + 1] - fileStart[f]);
        // Its contents that other files share, for telling whether another folder holds them.
        gathered.clear();
        for (quint32 k = fileStart[f]; k < fileStart[f + 1]; ++k) {
            const quint32 content = fContentOf[folderFiles[k]];
            // A content seen only once cannot be held by another folder, so it is left out.
            if (content != kNone && Occurrences(content) > 1)
                gathered.push_back(content);
        }
        // Stepping by End visits direct children only; their lists already hold their subtrees'
        // contents.
        for (quint32 child = f + 1; child < folder.End; child = fFolders[child].End)
            gathered.insert(gathered.end(), Contents(child),
                            Contents(child) + fFolders[child].ContentCount);
        std::sort(gathered.begin(), gathered.end());
        // Sorted and unique, so a containment test can binary-search it.
        gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
        folder.ContentsAt = fContents.size();
        folder.ContentCount = gathered.size();
        fContents.insert(fContents.end(), gathered.begin(), gathered.end());

        if (folder.Parent == kNone)
            continue;
        TFolder& parent = fFolders[folder.Parent];
        parent.Size += folder.Size;
        parent.Freed += folder.Freed;
        parent.Files += folder.Files;
        parent.Folders += folder.Folders;
        parent.Known = parent.Known && folder.Known;
        parent.Single = parent.Single || folder.Single;
        // Checked against HeldFolders once the loop reaches the parent.
        ++childCount[folder.Parent];
    }
}

// Its files' names and contents and its subfolders' names and hashes, in name order.
void TFolderTree::HashFolder(quint32 f, const std::vector<PDuplicateFile>& files,
                             const quint32* own, quint32 ownCount)
{
    struct TNamed
    {
        QByteArrayView Name;
        TKey Value;
    };
    std::vector<TNamed> entries;
    entries.reserve(ownCount);
    for (quint32 k = 0; k < ownCount; ++k) {
        TNamed named{QByteArrayView(files[own[k]]->Name()), {}};
        KeyOf(files, own[k], &named.Value);
        entries.push_back(named);
    }
    TFolder& folder = fFolders[f];
    for (quint32 child = f + 1; child < folder.End; child = fFolders[child].End) {
        TNamed named{FolderName(*fFolders[child].Entry), {}};
        named.Value[0] = kFolderKind;
        std::memcpy(named.Value.data() + 1, fFolders[child].Hash.data(), 16);
        entries.push_back(named);
    }
    // Sorting by name makes the hash independent of walk order.
    std::sort(entries.begin(), entries.end(),
              [](const TNamed& a, const TNamed& b) { return a.Name < b.Name; });
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const TNamed& named : entries) {
        hash.addData(named.Name);
        // The NUL ends each name, so a name and its value cannot run together into another entry's
        // bytes.
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(named.Value.data()),
                                    qsizetype(named.Value.size())));
    }
    const QByteArray digest = hash.result();
    // Each subfolder's hash feeds into its parent's, so equal hashes mean equal names and contents
    // all the way down.
    std::memcpy(folder.Hash.data(), digest.constData(), 16);
}

TComparedFolder DescribeFolder(const TFolderTree::TFolder& folder)
{
    TComparedFolder shown;
    shown.Entry = folder.Entry;
    shown.Path = folder.Entry->Path();
    shown.Size = folder.Size;
    shown.Freed = folder.Freed;
    shown.Files = folder.Files;
    shown.Folders = folder.Folders;
    return shown;
}
