/*
 * Reads a duplicate-file record whose folder and name are stored as offsets into a shared block,
 * with 0 meaning none. A picture's fingerprint, width and height are packed little-endian into the
 * 16-byte digest. ReclaimableBytes totals what removing a group's files would free.
 */
#include "DuplicateFile.h"

#include "FileDigest.h"

const TFolderEntry* TDuplicateFile::Folder() const
{
    if (fFolderAt == 0)
        return nullptr;
    // fFolderAt counts 8-byte slots: a value of 3 reads the folder pointer stored at byte 24 of
    // the block.
    return *reinterpret_cast<const TFolderEntry* const*>(Block() + size_t(fFolderAt) * 8);
}

const char* TDuplicateFile::Name() const
{
    // fNameAt is a byte offset; 0 gives an empty name rather than a pointer to the block's start.
    return fNameAt == 0 ? "" : Block() + fNameAt;
}

quint64 TDuplicateFile::Device() const
{
    const TFolderEntry* folder = Folder();
    return folder ? folder->FileDevice : 0;
}

QString TDuplicateFile::FileName() const
{
    const TFolderEntry* folder = Folder();
    if (!folder)
        return BaseName();
    // One decoding of the joined bytes: a message is made of this for every file digested.
    QByteArray path = folder->NativePath;
    path.append(Name());
    return QFile::decodeName(path);
}

QString TDuplicateFile::BaseName() const
{
    return QString::fromUtf8(Name());
}

TDateTime TDuplicateFile::CreateTime() const
{
    return FileTimeToLocalDateTime(CreateNs);
}

TDateTime TDuplicateFile::LastTime() const
{
    return FileTimeToLocalDateTime(LastNs);
}

QString TDuplicateFile::Md5() const
{
    return HasDigest ? DigestToText(Digest) : QString();
}

qint64 ReclaimableBytes(const TDuplicateGroup& group)
{
    qint64 bytes = 0;
    bool linkedKept = false;
    for (const PDuplicateFile file : group) {
        bytes += file->FreedByRemoval();
        linkedKept = linkedKept || file->OtherLinks;
    }
    // Without a linked member, one unlinked copy stays.
    return linkedKept || group.isEmpty() ? bytes : bytes - group.constFirst()->FileSize;
}

namespace {

quint64 ReadLittle(const quint8* at, int bytes)
{
    quint64 value = 0;
    // Reading from the last byte down makes at[0] the lowest: the bytes 01 02 give 0x0201.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

void WriteLittle(quint8* at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i, value >>= 8)
        at[i] = quint8(value);
}

} // namespace

quint64 TDuplicateFile::PictureHash() const
{
    // Layout: bytes 0–7 hold the fingerprint, 8–11 the width and 12–15 the height.
    return ReadLittle(Digest, 8);
}

quint32 TDuplicateFile::PictureWidth() const
{
    return quint32(ReadLittle(Digest + 8, 4));
}

quint32 TDuplicateFile::PictureHeight() const
{
    return quint32(ReadLittle(Digest + 12, 4));
}

void TDuplicateFile::SetPicture(quint64 hash, quint32 width, quint32 height)
{
    WriteLittle(Digest, hash, 8);
    WriteLittle(Digest + 8, width, 4);
    WriteLittle(Digest + 12, height, 4);
    // Marking the digest as filled makes Md5 render these 16 bytes as text.
    HasDigest = true;
}
