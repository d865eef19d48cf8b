#pragma once

#include "platform/DateTime.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <type_traits>

// What makes two files duplicates.
enum TDuplicateType : quint8
{
    dtFileName = 0, // same size and same name, folder and a-z case ignored
    dtDataSize = 1, // same size
    dtMd5 = 2,      // same MD5 of the whole content
    dtMd5Part = 3,  // same size and same MD5 of the first and last 1024 bytes
    // Pictures whose perceptual fingerprints lie within the chosen distance: the same photo
    // resized, recompressed or re-tagged. Not byte copies.
    dtSimilarImage = 4,
};

// A folder some found files were listed in. Many records share one, so that a record stays
// small on scans of hundreds of thousands of files.
struct TFolderEntry
{
    // Ends with "/". Kept only as the file system spells it: the text form, needed for a
    // message or a shown row, would double the memory of every folder.
    QByteArray NativePath;
    // The folder's own identity when it was listed; 0 and 0 when it is not known.
    quint64 Device = 0;
    quint64 Inode = 0;
    // The folder it was listed in; null for a chosen folder, which is reached by its path.
    const TFolderEntry* Parent = nullptr;
    int Fd = -1; // kept open by the search while it reads files, else -1
    // The device of the files recorded under this entry. A file mounted over another is not
    // on its folder's device; such files get an entry of their own for the same folder.
    quint64 FileDevice = 0;
    // What the listing held, also what the search left out (by size, name or exclusion), so
    // that a comparison of folders knows whether the recorded files are all there is.
    quint32 HeldFiles = 0;
    quint32 HeldFolders = 0;
    // For an entry of files on another device: the folder's own entry, which holds the counts.
    const TFolderEntry* TwinOf = nullptr;

    // The path as text, ending with "/".
    QString Path() const { return QFile::decodeName(NativePath); }
};

// One found file. Records live in a TFileRecordStore and are referred to by pointer. A million
// of them must fit beside a listing of their names, so the record holds only what is its own:
// its folder and name are found through the block of the store it sits in, and its device
// is its folder entry's.
struct TDuplicateFile
{
    qint64 FileSize = 0;
    qint64 CreateNs = 0; // UTC nanoseconds since 1970: birth time, else modification time
    qint64 LastNs = 0;   // UTC nanoseconds since 1970: modification time
    qint64 ChangeNs = 0; // UTC nanoseconds since 1970: status change, which no one can set back
    quint64 Inode = 0;
    quint8 Digest[16] = {};
    quint32 Order : 30 = 0; // position in walk order
    // The file has other names (hard links): removing this one frees no space.
    bool OtherLinks : 1 = false;

private:
    friend class TFileRecordStore;
    // Byte offsets inside the record's block: its name, and (in 8-byte steps) the slot that
    // holds its folder entry. 0 means none.
    quint32 fNameAt : 16 = 0;
    quint32 fFolderAt : 13 = 0;

public:
    bool HasDigest : 1 = false;
    bool Unreadable : 1 = false; // the digest step could not read it
    // While the worker sorts and groups: true means no record with an equal key was met yet.
    bool bDel : 1 = true;

    TDuplicateFile() = default;
    // A copy would look for its name and folder in the block it was copied to.
    TDuplicateFile(const TDuplicateFile&) = delete;
    TDuplicateFile& operator=(const TDuplicateFile&) = delete;

    // The folder it was listed in; null for a record without one.
    const TFolderEntry* Folder() const;
    // UTF-8, as the folder listing spells it; empty for a record without a name.
    const char* Name() const;
    // The listed folder with its trailing "/", then the entry's name.
    QString FileName() const;
    QString BaseName() const;
    TDateTime CreateTime() const;
    TDateTime LastTime() const;
    // 32 upper-case hexadecimal digits, or empty when the file was not digested.
    QString Md5() const;
    // The file's own device.
    quint64 Device() const;
    // In a picture search the digest bytes hold the picture's fingerprint (bytes 0-7, little
    // endian) and its width and height in pixels after orientation (8-11, 12-15); HasDigest
    // tells whether the picture could be decoded.
    quint64 PictureHash() const;
    quint32 PictureWidth() const;
    quint32 PictureHeight() const;
    void SetPicture(quint64 hash, quint32 width, quint32 height);
    // What removing this name gives back: nothing while another name holds the file.
    qint64 FreedByRemoval() const { return OtherLinks ? 0 : FileSize; }

    // Records sit in blocks of this size and alignment.
    static constexpr quintptr kBlockSize = 64 * 1024;
    // Walk positions wrap beyond this; only their order within one size class matters.
    static constexpr quint32 kOrderMask = (1u << 30) - 1;

private:
    const char* Block() const
    {
        return reinterpret_cast<const char*>(reinterpret_cast<quintptr>(this) & ~(kBlockSize - 1));
    }
};
static_assert(sizeof(TDuplicateFile) == 64);
static_assert(std::is_trivially_destructible_v<TDuplicateFile>);
using PDuplicateFile = TDuplicateFile*;

using TDuplicateGroup = QList<PDuplicateFile>;
using TDuplicateResult = QList<TDuplicateGroup>;

// The most a removal of all copies but one can free in `group`: a hard-linked member is best
// kept, since removing it frees nothing.
qint64 ReclaimableBytes(const TDuplicateGroup& group);
