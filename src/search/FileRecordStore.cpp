#include "FileRecordStore.h"

#include <cstring>
#include <QFile>
#include <sys/stat.h>

PDuplicateFile TFileRecordStore::NewFile()
{
    if (fFilesLeftInChunk == 0) {
        fFileChunks.push_back(std::make_unique<TDuplicateFile[]>(kFilesPerChunk));
        fFilesLeftInChunk = kFilesPerChunk;
    }
    PDuplicateFile file = &fFileChunks.back()[kFilesPerChunk - fFilesLeftInChunk];
    --fFilesLeftInChunk;
    ++fFileCount;
    return file;
}

const char* TFileRecordStore::CopyName(const char* name, size_t length)
{
    const size_t needed = length + 1;
    if (needed > fNameBytesLeft) {
        const size_t size = needed > kNameChunkSize ? needed : kNameChunkSize;
        fNameChunks.push_back(std::make_unique_for_overwrite<char[]>(size));
        fNameCursor = fNameChunks.back().get();
        fNameBytesLeft = size;
    }
    char* copy = fNameCursor;
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    fNameCursor += needed;
    fNameBytesLeft -= needed;
    return copy;
}

TFolderEntry* TFileRecordStore::NewFolder(const QString& path, quint64 device, quint64 inode,
                                          const TFolderEntry* parent)
{
    // The encoder leaves room for three bytes per character; thousands of folders keep theirs.
    QByteArray native = QFile::encodeName(path);
    native.squeeze();
    fFolders.push_back(
        std::make_unique<TFolderEntry>(TFolderEntry{std::move(native), device, inode, parent, -1}));
    return fFolders.back().get();
}

PDuplicateFile TFileRecordStore::NewFileFromPath(const QString& fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    const QString folderPath = fullPath.left(slash + 1);
    struct stat folderInfo
    {
    };
    const bool folderThere = stat(QFile::encodeName(folderPath).constData(), &folderInfo) == 0;
    const TFolderEntry* folder = NewFolder(folderPath, folderThere ? folderInfo.st_dev : 0,
                                           folderThere ? folderInfo.st_ino : 0, nullptr);
    const QByteArray name = fullPath.mid(slash + 1).toUtf8();
    PDuplicateFile file = NewFile();
    file->Folder = folder;
    file->Name = CopyName(name.constData(), static_cast<size_t>(name.size()));
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(fullPath).constData(), &info) == 0) {
        file->FileSize = info.st_size;
        file->LastNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        file->ChangeNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
        file->CreateNs = file->LastNs;
        file->Dev = info.st_dev;
        file->Inode = info.st_ino;
    }
    return file;
}

void TFileRecordStore::Absorb(TFileRecordStore&& other)
{
    for (auto& chunk : other.fFileChunks)
        fFileChunks.push_back(std::move(chunk));
    for (auto& chunk : other.fNameChunks)
        fNameChunks.push_back(std::move(chunk));
    for (auto& folder : other.fFolders)
        fFolders.push_back(std::move(folder));
    fFileCount += other.fFileCount;
    // The absorbed chunks keep their unused tails; new records start a fresh chunk.
    fFilesLeftInChunk = 0;
    fNameBytesLeft = 0;
    fNameCursor = nullptr;
    other.fFileChunks.clear();
    other.fNameChunks.clear();
    other.fFolders.clear();
    other.Clear();
}

void TFileRecordStore::Clear()
{
    fFileChunks.clear();
    fNameChunks.clear();
    fFolders.clear();
    fFilesLeftInChunk = 0;
    fFileCount = 0;
    fNameBytesLeft = 0;
    fNameCursor = nullptr;
}
