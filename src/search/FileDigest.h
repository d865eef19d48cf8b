#pragma once

#include "md5/LaneFileDigester.h"
#include "platform/FileLock.h"
#include "SmallDigestBatch.h"
#include "UringReader.h"

#include <memory>
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <string>
#include <vector>

struct TDuplicateFile;

// Files of at least this size get the partial digest: the first and the last 1024 bytes.
constexpr qint64 kPartialDigestMinSize = 8192;

// What one digesting thread reuses from file to file.
struct TDigestContext
{
    QCryptographicHash Md5{QCryptographicHash::Md5};
    std::vector<char> Buffer = std::vector<char>(64 * 1024);
    TLockedFiles Locks;
    std::string Path;                                // reused for building file names
    std::unique_ptr<TLaneFileDigester> Lanes;        // made when the thread first digests in lanes
    std::unique_ptr<TSmallDigestBatch> SmallDigests; // small files whose content is at hand
    std::unique_ptr<TUringReader> Uring;             // see ThreadReader
    std::unique_ptr<char[]> BatchBuffer;             // the reads of one batch of files
    bool UringTried = false;
    bool UringEverywhere = false;                        // also for files in memory
    std::vector<std::pair<quint64, bool>> MemoryDevices; // devices and whether tmpfs or ramfs
};

// Where a file is: a name relative to an open folder, or a full path with AT_FDCWD. With the
// inode known, the lock test first reads the context's snapshot and asks the kernel only on a
// hit; with inode 0 it always asks the kernel.
struct TFileLocation
{
    int FolderFd;
    const char* Name;
    quint64 Inode = 0;
};

// Where a found file is, relative to its folder when the walk kept that open: that spares the
// kernel a lookup of every folder on the path.
TFileLocation LocateFile(const TDuplicateFile& file, TDigestContext& context);

// Opens a file for digesting: never through a link, and not while another process holds an
// advisory lock on it. Returns -1 on failure.
int OpenForDigest(const TFileLocation& location, TDigestContext& context);

// MD5 of the whole content, or of the partial-digest buffer when `whole` is false and the file
// is at least kPartialDigestMinSize bytes long. False when the file cannot be opened or read.
// `knownSize`, when not -1, is taken as the file's size instead of asking the file system.
bool DigestFile(const TFileLocation& location, bool whole, TDigestContext& context,
                quint8 digest[16], qint64 knownSize = -1);

// Reads into `out` what the partial digest covers: the whole content of a file under
// kPartialDigestMinSize bytes (to its end, whatever `size` says), else its first and last 1024
// bytes, zeros standing for what a shrunken file no longer has. False on a read error.
bool ReadPartialInput(int fd, qint64 size, TDigestContext& context, QByteArray& out);

// The same as upper-case hexadecimal text; empty on failure.
QString FileDigest(const QString& path, bool whole);

// Upper-case hexadecimal text of 16 digest bytes.
QString DigestToText(const quint8 digest[16]);
