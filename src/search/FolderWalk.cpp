#include "FolderWalk.h"

#include "BirthTime.h"
#include "config/PublicFuns.h"
#include "ScannedFolder.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QUtf8StringView>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

qint64 ToNanoseconds(const statx_timestamp& ts)
{
    return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool IsValidUtf8(const char* name, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return QUtf8StringView(name, static_cast<qsizetype>(length)).isValidUtf8();
    }
    return true;
}

// A name that is not UTF-8, shown without guessing: bytes above ASCII as octal escapes.
QString OctalEscapedName(const char* name, size_t length)
{
    QString shown;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x80 || byte < 0x20)
            shown += QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
        else
            shown += QLatin1Char(static_cast<char>(byte));
    }
    return shown;
}

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

PDuplicateFile TFolderWalk::TItem::File(size_t i) const
{
    return reinterpret_cast<PDuplicateFile>(reinterpret_cast<char*>(Files) +
                                            i * sizeof(TDuplicateFile));
}

bool TFolderWalk::TItem::Extends(PDuplicateFile file) const
{
    return Files && reinterpret_cast<quintptr>(file) ==
                        reinterpret_cast<quintptr>(Files) + Count * sizeof(TDuplicateFile);
}

TFolderWalk::TFolderWalk(const TRequest& request, const std::atomic<int>& stop)
    : fRequest(request), fStop(stop), fExcluded(request.ExcludedFolders),
      fDefaults(request.DefaultExcludedFolders), fSkip(TFolderSkipRules::ForThisSystem()),
      fInclude(request.IncludeNames), fExclude(request.ExcludeNames)
{
}

TFolderWalk::~TFolderWalk() = default;

bool TFolderWalk::IsEntered(const QString& path, bool withDefaults) const
{
    return !fExcluded.Contains(path) && !(withDefaults && fDefaults.Contains(path)) &&
           !fSkip.IsSkippedFolder(path, withDefaults && fRequest.SkipSystemFolder);
}

bool TFolderWalk::IsExcludedFolder(const TNode& node, const struct stat& folder) const
{
    // By what the folder is: the path that reached it may be a link or a bind mount.
    const auto device = quint64(folder.st_dev);
    const auto inode = quint64(folder.st_ino);
    return fExcluded.ContainsFolder(device, inode) ||
           (node.Defaults && fDefaults.ContainsFolder(device, inode));
}

void TFolderWalk::AddRoot(const QString& root, const TMountTable& mounts)
{
    // A chosen folder is searched or the user learns why not.
    if (fSkip.IsNeverEntered(root)) {
        Skip(skFolderNeverSearched, root);
        return;
    }
    const QString excludedBy = fExcluded.Enclosing(root, mounts);
    if (!excludedBy.isEmpty()) {
        Skip(skFolderExcluded, root, 0, excludedBy);
        return;
    }
    TNode* node = NewNode(root);
    node->Root = true;
    // Chosen inside a system folder, the system folders below it are what the user wants.
    node->Defaults =
        fDefaults.Enclosing(root, mounts).isEmpty() && !fSkip.IsSkippedFolder(root, true);
    fRoots.push_back(node);
}

TFolderWalk::TNode* TFolderWalk::NewNode(const QString& path)
{
    TNode& node = fNodes.emplace_back();
    node.Path = path;
    return &node;
}

void TFolderWalk::Run(TFileRecordStore& store, std::vector<PDuplicateFile>& files,
                      const std::function<void(size_t)>& folderDone)
{
    fFiles = &files;
    fFolderDone = &folderDone;
    {
        std::lock_guard guard(fLock);
        const TMountTable mounts =
            fRequest.Roots.isEmpty() || (fExcluded.IsEmpty() && fDefaults.IsEmpty())
                ? TMountTable()
                : TMountTable::ForThisSystem();
        for (const QString& root : fRequest.Roots)
            AddRoot(root, mounts);
        // The first root is taken first.
        fPending.assign(fRoots.rbegin(), fRoots.rend());
    }
    const int threads = std::max(1, fRequest.Threads);
    std::vector<TFileRecordStore> stores(size_t(threads - 1));
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([this, &stores, i] { Walker(stores[size_t(i - 1)]); });
    Walker(store);
    for (std::thread& helper : helpers)
        helper.join();
    for (TFileRecordStore& other : stores)
        store.Absorb(std::move(other));
    Advance(true);
}

void TFolderWalk::Walker(TFileRecordStore& store)
{
    std::vector<TNode*> children;
    for (;;) {
        TNode* node = nullptr;
        {
            std::unique_lock lock(fLock);
            fChanged.wait(lock, [this] { return !fPending.empty() || fActive == 0; });
            if (fPending.empty())
                break;
            node = fPending.back();
            fPending.pop_back();
            ++fActive;
        }
        children.clear();
        if (Stopped()) {
            node->State.store(2, std::memory_order_release);
        } else {
            ScanFolder(*node, store, children);
            node->State.store(1, std::memory_order_release);
        }
        {
            std::lock_guard guard(fLock);
            // Reversed, so that the stack hands out the first subfolder first.
            fPending.insert(fPending.end(), children.rbegin(), children.rend());
            --fActive;
        }
        fChanged.notify_all();
        Advance(false);
    }
}

bool TFolderWalk::IsFileRejected(qint64 size, const char* name) const
{
    const bool keptEmpty = size == 0 && fRequest.KeepEmptyFiles;
    if (size < fRequest.BeginSize && !keptEmpty)
        return true;
    if (fRequest.EndSize >= 0 && size > fRequest.EndSize && !keptEmpty)
        return true;
    if (fInclude.IsEmpty() && fExclude.IsEmpty())
        return false;
    const QString text = QString::fromUtf8(name);
    if (!fInclude.IsEmpty() && !fInclude.Matches(text))
        return true;
    return fExclude.Matches(text);
}

void TFolderWalk::TellListed(size_t& listed) const
{
    if (fRequest.Listed && listed > 0)
        fRequest.Listed->fetch_add(qint64(listed), std::memory_order_relaxed);
    listed = 0;
}

void TFolderWalk::Skip(TSkipReason reason, const QString& path, int error,
                       const QString& detail) const
{
    if (fRequest.Skipped)
        fRequest.Skipped->Add(reason, path, error, detail);
}

int TFolderWalk::OpenFolder(const TNode& node, const QByteArray& native) const
{
    // A chosen root is opened as the user named it; inside the walk never through a link.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (node.Root ? 0 : O_NOFOLLOW);
    const int fd = open(native.constData(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG || !node.Parent || !node.Parent->Entry)
        return fd;
    // Deeper than a path can name: from the folder above, reached again step by step.
    const TScannedFolder parent = OpenScannedFolder(*node.Parent->Entry);
    if (parent.Fd < 0) {
        errno = parent.Error;
        return -1;
    }
    const QByteArray name = native.mid(native.lastIndexOf('/') + 1);
    return openat(parent.Fd, name.constData(), flags | O_NOFOLLOW);
}

void TFolderWalk::ScanFolder(TNode& node, TFileRecordStore& store, std::vector<TNode*>& children)
{
    const QString folderPath = IncludeBackslash(node.Path);
    const QByteArray native = QFile::encodeName(node.Path);
    const int fd = OpenFolder(node, native);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        const int code = errno;
        if (fd >= 0)
            close(fd);
        // A folder removed since it was listed held nothing; anything else may have.
        if (code != ENOENT)
            Skip(code == ENAMETOOLONG ? skPathUnhandled : skFolderUnreadable, node.Path, code);
        return; // still reported as done
    }
    const int dirFd = dirfd(dir);
    struct stat folderStat
    {
    };
    fstat(dirFd, &folderStat);
    if (IsExcludedFolder(node, folderStat)) {
        closedir(dir);
        return;
    }
    TFolderEntry* folder = store.NewFolder(folderPath, folderStat.st_dev, folderStat.st_ino,
                                           node.Parent ? node.Parent->Entry : nullptr);
    node.Entry = folder;
    // Entries of this folder for files on other devices, made when first needed.
    std::vector<const TFolderEntry*> twins;
    bool keptOpen = false;
    size_t listed = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            if (errno != 0)
                Skip(skFolderUnreadable, node.Path, errno); // the listing broke off
            break;
        }
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name))
            continue;
        const size_t length = std::strlen(name);
        const unsigned char type = entry->d_type;
        if (type == DT_LNK || (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN))
            continue; // links are not followed; devices, pipes and sockets hold no data
        // Counted before anything is left out: the folder holds it either way.
        if (type == DT_DIR)
            ++folder->HeldFolders;
        else
            ++folder->HeldFiles;
        // A name that is not UTF-8 cannot be shown or removed through the program's texts.
        if (!IsValidUtf8(name, length)) {
            Skip(skNameNotUtf8, folderPath + OctalEscapedName(name, length));
            continue;
        }
        struct statx info
        {
        };
        if (type != DT_DIR && statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                                    STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME |
                                        STATX_BTIME | STATX_INO | STATX_NLINK,
                                    &info) != 0) {
            if (errno != ENOENT)
                Skip(skFileUnreadable, folderPath + QString::fromUtf8(name, qsizetype(length)),
                     errno);
            else
                --folder->HeldFiles; // gone since the listing
            continue;
        }
        if (type == DT_UNKNOWN && !S_ISREG(info.stx_mode)) {
            --folder->HeldFiles; // told by its status, not by the listing
            if (S_ISDIR(info.stx_mode))
                ++folder->HeldFolders;
        }
        if (type == DT_DIR || S_ISDIR(info.stx_mode)) {
            const QString path = folderPath + QString::fromUtf8(name, qsizetype(length));
            if (!IsEntered(path, node.Defaults))
                continue;
            TNode* child = nullptr;
            {
                std::lock_guard guard(fLock);
                child = NewNode(path);
            }
            child->Parent = &node;
            child->Defaults = node.Defaults;
            node.Items.push_back({nullptr, 0, child});
            children.push_back(child);
            continue;
        }
        if (!S_ISREG(info.stx_mode))
            continue;
        const auto size = static_cast<qint64>(info.stx_size);
        if (IsFileRejected(size, name))
            continue;
        if (!keptOpen) {
            keptOpen = true;
            std::lock_guard guard(fLock);
            if (OpenFolders.size() < fRequest.OpenFolderLimit) {
                folder->Fd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
                if (folder->Fd >= 0)
                    OpenFolders.push_back(folder);
            }
        }
        const quint64 device = makedev(info.stx_dev_major, info.stx_dev_minor);
        const TFolderEntry* home = folder;
        if (device != folder->FileDevice) {
            auto twin = std::find_if(twins.begin(), twins.end(), [device](const TFolderEntry* t) {
                return t->FileDevice == device;
            });
            if (twin == twins.end())
                twin = twins.insert(twins.end(), store.NewFolderTwin(*folder, device));
            home = *twin;
        }
        const PDuplicateFile file = store.NewFile(home, name, length);
        file->FileSize = size;
        file->LastNs = ToNanoseconds(info.stx_mtime);
        file->ChangeNs = ToNanoseconds(info.stx_ctime);
        file->CreateNs = BirthOrModifiedNs(info);
        file->Inode = info.stx_ino;
        file->OtherLinks = info.stx_nlink > 1;
        // Told in batches: one shared counter per file would make the threads wait on it.
        if (++listed == kListedBatch)
            TellListed(listed);
        if (!node.Items.empty() && node.Items.back().Extends(file))
            ++node.Items.back().Count;
        else
            node.Items.push_back({file, 1, nullptr});
    }
    closedir(dir);
    TellListed(listed);
    node.Path = QString(); // the folder entry has it from here on
}

// Moves the depth-first cursor as far as the listed folders allow: files join the list in walk
// order, and each folder is reported once everything below it is listed.
void TFolderWalk::Advance(bool wait)
{
    std::unique_lock lock(fAdvanceLock, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return; // the thread that holds it moves on for us
    for (;;) {
        if (fCursor.empty()) {
            if (fNextRoot == fRoots.size())
                return;
            TNode* root = fRoots[fNextRoot];
            const int state = root->State.load(std::memory_order_acquire);
            if (state == 0)
                return;
            if (state == 2) {
                ++fNextRoot;
                continue;
            }
            fCursor.push_back({root, 0});
        }
        TCursor& top = fCursor.back();
        bool descended = false;
        while (top.Next < top.Node->Items.size()) {
            const TItem& item = top.Node->Items[top.Next];
            if (item.Files) {
                for (size_t i = 0; i < item.Count; ++i) {
                    const PDuplicateFile file = item.File(i);
                    file->Order = static_cast<quint32>(fFiles->size()) & TDuplicateFile::kOrderMask;
                    fFiles->push_back(file);
                }
                ++top.Next;
                continue;
            }
            const int state = item.Folder->State.load(std::memory_order_acquire);
            if (state == 0)
                return; // not listed yet
            ++top.Next;
            if (state == 1) {
                fCursor.push_back({item.Folder, 0});
                descended = true;
                break;
            }
        }
        if (descended)
            continue;
        // Everything below this folder is in: report it and free its entries.
        (*fFolderDone)(fFiles->size());
        std::vector<TItem>().swap(top.Node->Items);
        fCursor.pop_back();
        if (fCursor.empty())
            ++fNextRoot;
    }
}
