/*
 * Hands out found-file records, their names and folder paths from 64 KiB blocks carved out of
 * anonymous memory mappings, and keeps folder entries in deques so that nothing ever moves. In
 * each block, records grow from the front and names from the back, and a new block is started when
 * the two would meet. A record's folder pointer is written into a slot once per run of records of
 * that folder, and the record keeps only the slot's offset. Clear unmaps every mapping at once,
 * and Absorb takes over another store's mappings and folders without copying them.
 */
#include "FileRecordStore.h"

#include <cstring>
#include <new>
#include <QFile>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

constexpr size_t kBlockSize = TDuplicateFile::kBlockSize;
constexpr size_t kBlocksPerMapping = 64;
constexpr size_t kSlotSize = sizeof(const TFolderEntry*);

} // namespace

TFileRecordStore::~TFileRecordStore()
{
    Clear();
}

// Maps room for several blocks at a block-aligned address; pages are only taken when written.
bool TFileRecordStore::NewBlock()
{
    if (fFreeBlockCount == 0) {
        // One block more than is used: mmap returns page alignment only, and rounding the start up
        // to a block boundary can skip up to kBlockSize - 1 bytes, so 64 whole aligned blocks
        // still fit.
        const size_t length = kBlocksPerMapping * kBlockSize + kBlockSize;
        void* start =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            return false;
        fMappings.push_back({start, length});
        const auto address = reinterpret_cast<quintptr>(start);
        fFreeBlocks = reinterpret_cast<char*>((address + kBlockSize - 1) & ~(kBlockSize - 1));
        fFreeBlockCount = kBlocksPerMapping;
    }
    fBlock = fFreeBlocks;
    fFreeBlocks += kBlockSize;
    --fFreeBlockCount;
    // Records start after one slot's width, so the first folder slot sits at byte 8 and gets slot
    // index 1, never 0.
    fFront = kSlotSize; // offset 0 stands for "none"
    fBack = kBlockSize;
    fBlockFolder = nullptr;
    fBlockFolderAt = 0;
    return true;
}

PDuplicateFile TFileRecordStore::NewFile(const TFolderEntry* folder, const char* name,
                                         size_t length)
{
    // A name that is too long is stored as no name at all, with Name() empty, rather than cut
    // short.
    if (length > kMaxNameLength)
        length = 0;
    const size_t nameBytes = length ? length + 1 : 0;
    const bool newRun = folder && folder != fBlockFolder;
    const size_t needed = (newRun ? kSlotSize : 0) + sizeof(TDuplicateFile) + nameBytes;
    // The check covers the slot, the record and the name together. This means CopyBytes below
    // never has to start another block. A fresh block holds at most 8 + 64 + 4096 bytes with room
    // to spare, so the retry succeeds on its first recursion.
    if (!fBlock || fBack - fFront < needed) {
        if (!NewBlock())
            throw std::bad_alloc();
        // NewBlock reset fBlockFolder, so the retry writes this folder's slot again in the new
        // block.
        return NewFile(folder, name, length);
    }
    if (newRun) {
        std::memcpy(fBlock + fFront, &folder, kSlotSize);
        fBlockFolder = folder;
        fBlockFolderAt = quint32(fFront / kSlotSize);
        fFront += kSlotSize;
    }
    auto* file = new (fBlock + fFront) TDuplicateFile();
    fFront += sizeof(TDuplicateFile);
    if (folder)
        file->fFolderAt = fBlockFolderAt & 0x1fffu;
    if (nameBytes)
        file->fNameAt = quint32(CopyBytes(name, length) - fBlock) & 0xffffu; // below the block size
    ++fFileCount;
    return file;
}

std::deque<TFolderEntry>& TFileRecordStore::Folders()
{
    if (fFolders.empty())
        fFolders.push_back(std::make_unique<std::deque<TFolderEntry>>());
    return *fFolders.front();
}

TFolderEntry* TFileRecordStore::NewFolder(const QString& path, quint64 device, quint64 inode,
                                          const TFolderEntry* parent)
{
    // The path is copied into the current block's name area. Paths longer than half a block, or a
    // failed mapping, leave it on the heap, trimmed to size. A fromRawData copy does not own its
    // bytes and stays readable only until Clear unmaps the block.
    QByteArray native = QFile::encodeName(path);
    // Kept beside the names rather than on the heap, where thousands of small paths would
    // stay spread among what the walk frees.
    if (const char* copy = CopyBytes(native.constData(), size_t(native.size())))
        native = QByteArray::fromRawData(copy, native.size());
    else
        native.squeeze();
    TFolderEntry& folder = Folders().emplace_back();
    folder.NativePath = std::move(native);
    folder.Device = device;
    folder.Inode = inode;
    folder.Parent = parent;
    folder.FileDevice = device;
    return &folder;
}

const char* TFileRecordStore::CopyBytes(const char* data, size_t length)
{
    if (length > kBlockSize / 2)
        return nullptr;
    if (!fBlock || fBack - fFront < length + 1) {
        if (!NewBlock())
            return nullptr;
    }
    fBack -= length + 1;
    std::memcpy(fBlock + fBack, data, length);
    fBlock[fBack + length] = '\0';
    return fBlock + fBack;
}

TFolderEntry* TFileRecordStore::NewFolderTwin(const TFolderEntry& folder, quint64 fileDevice)
{
    TFolderEntry& twin = Folders().emplace_back(folder);
    // The twin never holds a descriptor of its own. Its counts are copied, but TwinOf points
    // readers to the original's.
    twin.Fd = -1;
    twin.FileDevice = fileDevice;
    twin.TwinOf = &folder;
    return &twin;
}

PDuplicateFile TFileRecordStore::NewFileFromPath(const QString& fullPath)
{
    // Without a slash, lastIndexOf gives -1: the folder path is empty, its stat fails, and it gets
    // device and inode 0, while the whole text becomes the name.
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    const QString folderPath = fullPath.left(slash + 1);
    struct stat folderInfo
    {
    };
    const bool folderThere = stat(QFile::encodeName(folderPath).constData(), &folderInfo) == 0;
    TFolderEntry* folder = NewFolder(folderPath, folderThere ? folderInfo.st_dev : 0,
                                     folderThere ? folderInfo.st_ino : 0, nullptr);
    const QByteArray name = fullPath.mid(slash + 1).toUtf8();
    struct stat info
    {
    };
    const bool fileThere = lstat(QFile::encodeName(fullPath).constData(), &info) == 0;
    if (fileThere)
        folder->FileDevice = info.st_dev;
    PDuplicateFile file = NewFile(folder, name.constData(), size_t(name.size()));
    if (fileThere) {
        file->FileSize = info.st_size;
        file->LastNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        file->ChangeNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
        // lstat reports no birth time, so the creation time falls back to the modification time.
        file->CreateNs = file->LastNs;
        file->Inode = info.st_ino;
    }
    return file;
}

void TFileRecordStore::ForEachFolder(const std::function<void(const TFolderEntry&)>& visit) const
{
    for (const auto& folders : fFolders) {
        for (const TFolderEntry& folder : *folders)
            visit(folder);
    }
}

void TFileRecordStore::Absorb(TFileRecordStore&& other)
{
    // Mappings and deque owners are moved rather than copied, so record and folder addresses from
    // the other store keep working. The other's partly filled block is not reused here.
    fMappings.insert(fMappings.end(), other.fMappings.begin(), other.fMappings.end());
    other.fMappings.clear();
    for (auto& folders : other.fFolders)
        fFolders.push_back(std::move(folders));
    other.fFolders.clear();
    fFileCount += other.fFileCount;
    // Its lists are already empty, so this only resets the other store's cursors and unmaps
    // nothing.
    other.Clear();
}

void TFileRecordStore::Clear()
{
    // Records are trivially destructible, so the memory is released without running any
    // destructors.
    for (const TMapping& mapping : fMappings)
        munmap(mapping.Start, mapping.Length);
    fMappings.clear();
    fFolders.clear();
    fFreeBlocks = nullptr;
    fFreeBlockCount = 0;
    fBlock = nullptr;
    fFront = 0;
    fBack = 0;
    fBlockFolder = nullptr;
    fBlockFolderAt = 0;
    fFileCount = 0;
}
