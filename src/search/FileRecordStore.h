#pragma once

#include "DuplicateFile.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Owns the records, names and folders of one search. Records are handed out one by one and
// never move, so pointers to them stay valid until the store is cleared.
//
// Records fill blocks from the front, their names from the back; a record's folder is named
// once per run of records of that folder in a block. Blocks are carved from mappings of their
// own, which the store gives back whole when it is cleared.
class TFileRecordStore
{
public:
    TFileRecordStore() = default;
    ~TFileRecordStore();
    TFileRecordStore(const TFileRecordStore&) = delete;
    TFileRecordStore& operator=(const TFileRecordStore&) = delete;

    // A record of `folder` (which may be null) with the given UTF-8 name.
    PDuplicateFile NewFile(const TFolderEntry* folder, const char* name, size_t length);
    TFolderEntry* NewFolder(const QString& path, quint64 device, quint64 inode,
                            const TFolderEntry* parent);
    // An entry for the same folder whose files are on another device.
    TFolderEntry* NewFolderTwin(const TFolderEntry& folder, quint64 fileDevice);
    // A record for a file given by its full path, for callers that build rows by hand; when
    // the file is there, it carries its identity as it is now.
    PDuplicateFile NewFileFromPath(const QString& fullPath);

    // Every folder entry, twins included, in no particular order.
    void ForEachFolder(const std::function<void(const TFolderEntry&)>& visit) const;

    // Takes over everything another store holds; its pointers stay valid.
    void Absorb(TFileRecordStore&& other);
    void Clear();
    size_t FileCount() const { return fFileCount; }

    // No name on Linux is longer; a longer one is not kept.
    static constexpr size_t kMaxNameLength = 4095;

private:
    struct TMapping
    {
        void* Start;
        size_t Length;
    };

    bool NewBlock();
    // A copy of `length` bytes and a terminating zero among the names; null when too long.
    const char* CopyBytes(const char* data, size_t length);
    std::deque<TFolderEntry>& Folders();

    std::vector<TMapping> fMappings;
    char* fFreeBlocks = nullptr; // the rest of the newest mapping
    size_t fFreeBlockCount = 0;
    char* fBlock = nullptr;
    size_t fFront = 0; // first free byte after the records
    size_t fBack = 0;  // first byte of the names
    const TFolderEntry* fBlockFolder = nullptr;
    quint32 fBlockFolderAt = 0;
    size_t fFileCount = 0;
    // Folder entries never move: records name them by address.
    std::vector<std::unique_ptr<std::deque<TFolderEntry>>> fFolders;
};
