#pragma once

#include "DuplicateFile.h"

#include <memory>
#include <vector>

// Owns the records, names and folders of one search. Records are handed out one by one and
// never move, so pointers to them stay valid until the store is cleared.
class TFileRecordStore
{
public:
    TFileRecordStore() = default;
    TFileRecordStore(const TFileRecordStore&) = delete;
    TFileRecordStore& operator=(const TFileRecordStore&) = delete;

    PDuplicateFile NewFile();
    const char* CopyName(const char* name, size_t length);
    TFolderEntry* NewFolder(const QString& path, quint64 device, quint64 inode,
                            const TFolderEntry* parent);
    // A record for a file given by its full path, for callers that build rows by hand; when
    // the file is there, it carries its identity as it is now.
    PDuplicateFile NewFileFromPath(const QString& fullPath);

    // Takes over everything another store holds; its pointers stay valid.
    void Absorb(TFileRecordStore&& other);
    void Clear();
    size_t FileCount() const { return fFileCount; }

private:
    static constexpr size_t kFilesPerChunk = 4096;
    static constexpr size_t kNameChunkSize = 64 * 1024;

    std::vector<std::unique_ptr<TDuplicateFile[]>> fFileChunks;
    size_t fFilesLeftInChunk = 0;
    size_t fFileCount = 0;
    std::vector<std::unique_ptr<char[]>> fNameChunks;
    size_t fNameBytesLeft = 0;
    char* fNameCursor = nullptr;
    std::vector<std::unique_ptr<TFolderEntry>> fFolders;
};
