// The walk: lists the chosen folders depth first and keeps every file that passes the size
// range and the name patterns, then drops the files whose size no other file shares.
#include "DuplicateFileThread.h"
#include "FolderRules.h"
#include "NameMatch.h"

#include "config/PublicFuns.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

struct TDuplicateFileThread::TWalkContext
{
    TExcludedFolders Excluded;
    TFolderSkipRules Skip;
    TNamePatterns Include;
    TNamePatterns Exclude;
    TFileRecordStore* Store;
};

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

} // namespace

void TDuplicateFileThread::CollectFiles()
{
    Post(psCollectStart, 0);
    // Only the digest modes read files; keep at most a quarter of the open-file limit.
    rlimit limit{};
    FOpenFolderLimit = 0;
    if ((FdtMode == dtMd5 || FdtMode == dtMd5Part) && getrlimit(RLIMIT_NOFILE, &limit) == 0)
        FOpenFolderLimit = std::min<size_t>(limit.rlim_cur / 4, 100000);
    TWalkContext walk{TExcludedFolders(FexcludePath), TFolderSkipRules::ForThisSystem(),
                      TNamePatterns(FincludeNames), TNamePatterns(FexcludeNames),
                      &FDuplicateResult->Store};
    for (const QString& path : FPaths)
        ScanFolder(walk, path, AT_FDCWD, nullptr);
    if (Stopped())
        return;
    PruneUniqueSizes();
}

// The size prune folded into the sort: records of equal size meet in the comparison, which
// clears their markers, so one linear pass afterwards finds the single ones. Records of one
// size sort by device and inode, so a file reached through two paths is kept once, under the
// first path met.
void TDuplicateFileThread::PruneUniqueSizes()
{
    std::sort(FFileList.begin(), FFileList.end(), [](PDuplicateFile a, PDuplicateFile b) {
        if (a->FileSize != b->FileSize)
            return a->FileSize < b->FileSize;
        a->bDel = false;
        b->bDel = false;
        if (a->Device() != b->Device())
            return a->Device() < b->Device();
        if (a->Inode != b->Inode)
            return a->Inode < b->Inode;
        return a->Order < b->Order;
    });
    if (Stopped())
        return;
    size_t kept = 0;
    const size_t count = FFileList.size();
    for (size_t run = 0; run < count;) {
        size_t end = run + 1;
        while (end < count && FFileList[end]->FileSize == FFileList[run]->FileSize)
            ++end;
        if (!FFileList[run]->bDel) {
            const size_t first = kept;
            for (size_t i = run; i < end; ++i) {
                const PDuplicateFile file = FFileList[i];
                const bool sameFile = kept > first && FFileList[kept - 1]->Inode == file->Inode &&
                                      FFileList[kept - 1]->Device() == file->Device();
                if (!sameFile) {
                    file->bDel = true;
                    FFileList[kept++] = file;
                }
            }
            if (kept - first < 2) // only one file left once its other names are gone
                kept = first;
        }
        run = end;
    }
    FFileList.resize(kept);
    Post(psCollectDone, static_cast<qintptr>(kept));
}

bool TDuplicateFileThread::IsFileRejected(const TWalkContext& walk, qint64 size,
                                          const char* name) const
{
    if (size < FbeginSize)
        return true;
    if (FendSize >= 0 && size > FendSize)
        return true;
    if (walk.Include.IsEmpty() && walk.Exclude.IsEmpty())
        return false;
    const QString text = QString::fromUtf8(name);
    if (!walk.Include.IsEmpty() && !walk.Include.Matches(text))
        return true;
    return walk.Exclude.Matches(text);
}

void TDuplicateFileThread::ScanFolder(TWalkContext& walk, const QString& path, int parentFd,
                                      const char* name)
{
    if (Stopped())
        return;
    if (walk.Excluded.Contains(path) || walk.Skip.IsSkippedFolder(path))
        return;
    const QString folderPath = IncludeBackslash(path);

    // Entries inside the walk are opened relative to their parent and never through a link;
    // a chosen root is opened as the user named it.
    const int fd = name ? openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : open(QFile::encodeName(path).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (fd >= 0 && !dir)
        close(fd);
    if (dir) {
        const int dirFd = dirfd(dir);
        struct stat folderStat{};
        fstat(dirFd, &folderStat);
        TFolderEntry* folder = nullptr;
        while (const dirent* entry = readdir(dir)) {
            const char* entryName = entry->d_name;
            if (entryName[0] == '.' &&
                (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0')))
                continue;
            const size_t length = std::strlen(entryName);
            // A name that is not UTF-8 cannot be shown or removed through the program's texts.
            if (!IsValidUtf8(entryName, length))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_LNK)
                continue; // links are neither followed nor listed
            if (type == DT_DIR) {
                ScanFolder(walk, folderPath + QString::fromUtf8(entryName, qsizetype(length)),
                           dirFd, entryName);
                continue;
            }
            if (type != DT_REG && type != DT_UNKNOWN)
                continue; // devices, pipes and sockets hold no data to compare
            struct statx info{};
            if (statx(dirFd, entryName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                      STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_INO,
                      &info) != 0)
                continue;
            if (S_ISDIR(info.stx_mode)) {
                ScanFolder(walk, folderPath + QString::fromUtf8(entryName, qsizetype(length)),
                           dirFd, entryName);
                continue;
            }
            if (!S_ISREG(info.stx_mode))
                continue;
            const auto size = static_cast<qint64>(info.stx_size);
            if (IsFileRejected(walk, size, entryName))
                continue;
            if (!folder) {
                folder = walk.Store->NewFolder(folderPath, folderStat.st_dev);
                if (FOpenFolders.size() < FOpenFolderLimit) {
                    folder->Fd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
                    if (folder->Fd >= 0)
                        FOpenFolders.push_back(folder);
                }
            }
            const PDuplicateFile file = walk.Store->NewFile();
            file->Folder = folder;
            file->Name = walk.Store->CopyName(entryName, length);
            file->FileSize = size;
            file->LastNs = ToNanoseconds(info.stx_mtime);
            file->CreateNs =
                (info.stx_mask & STATX_BTIME) ? ToNanoseconds(info.stx_btime) : file->LastNs;
            file->Inode = info.stx_ino;
            file->Order = static_cast<quint32>(FFileList.size());
            file->bDel = true;
            FFileList.push_back(file);
        }
        closedir(dir);
    }
    Post(psFolderDone, static_cast<qintptr>(FFileList.size()));
}
