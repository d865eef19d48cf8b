#pragma once

#include "FolderComparison.h"
#include "search/SearchResult.h"

#include <array>
#include <vector>

// The folders one search listed, each with what it holds in it and below, worked out from the
// search's records and digests. Folders are numbered in walk order (a folder before everything
// below it), so that "lies below" is a range test.
class TFolderTree
{
public:
    static constexpr quint32 kNone = 0xffffffffu;

    struct TFolder
    {
        const TFolderEntry* Entry = nullptr;
        quint32 Parent = kNone;
        quint32 End = 0; // one past the last folder below it
        quint32 Depth = 0;
        qint64 Size = 0;    // bytes, a file with several names here once
        qint64 Freed = 0;   // bytes of files with no other name
        qint64 Files = 0;   // file names, also those the search left out
        qint64 Folders = 0; // subfolders, also those the search did not enter
        // Every file in it and below was recorded with a known content, every folder entered.
        bool Known = false;
        // In it or below lies a file whose content no other file has.
        bool Single = false;
        std::array<quint8, 16> Hash{}; // of the names and contents in it; only when Known
        size_t ContentsAt = 0;
        size_t ContentCount = 0;
    };

    explicit TFolderTree(const TSearchResult& result);

    const std::vector<TFolder>& Folders() const { return fFolders; }
    const TFolder& operator[](quint32 folder) const { return fFolders[folder]; }
    // Whether `inner` is `outer` or lies below it.
    bool Holds(quint32 outer, quint32 inner) const
    {
        return inner >= outer && inner < fFolders[outer].End;
    }
    // The contents in a folder and below that some other file has too, as sorted ids.
    const quint32* Contents(quint32 folder) const
    {
        return fContents.data() + fFolders[folder].ContentsAt;
    }
    // The files of one content id and the folder each lies in.
    quint32 Occurrences(quint32 content) const
    {
        return fContentStart[content + 1] - fContentStart[content];
    }
    quint32 OccurrenceFolder(quint32 content, quint32 i) const
    {
        return fFileFolder[fByContent[fContentStart[content] + i]];
    }

private:
    // Kind (0 digest, 1 file identity), then 16 bytes.
    using TKey = std::array<quint8, 17>;

    void OrderFolders(const TFileRecordStore& store, const std::vector<PDuplicateFile>& files);
    // Returns the files with other names, those of one file side by side.
    std::vector<quint32> AssignContents(const std::vector<PDuplicateFile>& files);
    void SumUp(const std::vector<PDuplicateFile>& files, const std::vector<quint32>& linked);
    void HashFolder(quint32 folder, const std::vector<PDuplicateFile>& files, const quint32* own,
                    quint32 ownCount);
    bool KeyOf(const std::vector<PDuplicateFile>& files, quint32 file, TKey* key) const;
    quint32 CommonFolder(quint32 a, quint32 b) const;

    std::vector<TFolder> fFolders;
    std::vector<quint32> fFileFolder; // per listed file; kNone when its folder is unknown
    std::vector<quint32> fContentOf;  // per listed file; kNone when its content is unknown
    std::vector<quint32> fByContent;  // listed files ordered by content id
    std::vector<quint32> fContentStart;
    std::vector<quint32> fKeySource; // the file whose digest stands for a file's (hard links)
    std::vector<bool> fByIdentity;   // a hard link known only by its identity
    std::vector<quint32> fContents;
};

// The folder as a comparison shows it.
TComparedFolder DescribeFolder(const TFolderTree::TFolder& folder);
