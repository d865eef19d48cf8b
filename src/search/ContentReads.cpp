#include "ContentReads.h"

#include "ContentSample.h"
#include "UringReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Larger files are first told apart by this many of their first and of their last bytes.
constexpr qint64 kSampleSize = 4096;
// What the partial digest reads of a file at least kPartialDigestMinSize long.
constexpr qint64 kPartSize = 1024;
// A batch's buffers, so that a thread holds no more than this for reads in flight.
constexpr size_t kBatchBytes = 256 * 1024;

ssize_t ReadAt(int fd, char* out, qint64 length, qint64 offset)
{
    ssize_t got = 0;
    do {
        got = pread(fd, out, size_t(length), offset);
    } while (got < 0 && errno == EINTR);
    return got;
}

// One file at a time with plain system calls. A short read of a regular file means its end.
quint32 SampleFile(PDuplicateFile file, TDigestContext& context, QByteArray* keep)
{
    const int fd = OpenForDigest(LocateFile(*file, context), context);
    if (fd < 0) {
        file->Unreadable = true;
        return 0;
    }
    char* buffer = context.Buffer.data();
    ssize_t got = 0;
    bool complete = false;
    if (file->FileSize <= kWholeReadSize) {
        // One byte more than asked for tells whether the file grew.
        got = ReadAt(fd, buffer, kWholeReadSize + 1, 0);
        complete = got >= 0 && got <= kWholeReadSize;
    } else {
        got = ReadAt(fd, buffer, kSampleSize, 0);
        const ssize_t tail =
            got < 0 ? -1 : ReadAt(fd, buffer + got, kSampleSize, file->FileSize - kSampleSize);
        got = tail < 0 ? -1 : got + tail;
    }
    close(fd);
    if (got < 0) {
        file->Unreadable = true;
        return 0;
    }
    if (complete && keep)
        *keep = QByteArray(buffer, got);
    return ContentSample(buffer, size_t(got));
}

bool ReadPartialFile(PDuplicateFile file, TDigestContext& context, QByteArray& input)
{
    const int fd = OpenForDigest(LocateFile(*file, context), context);
    if (fd < 0) {
        file->Unreadable = true;
        return false;
    }
    // The parts are taken where the file ends now: one that grew or shrank since the listing
    // would otherwise be read short or past its end. The reads themselves tell where that is
    // while the listed size still holds, sparing a system call per file.
    char* buffer = context.Buffer.data();
    const qint64 listed = file->FileSize;
    bool read = false;
    bool asked = false;
    if (listed < kPartialDigestMinSize) {
        // A short read of a regular file is its end: under the threshold the content is the
        // input whatever the listing said.
        const ssize_t got = ReadAt(fd, buffer, kPartialDigestMinSize, 0);
        read = got >= 0 && got < kPartialDigestMinSize;
        if (read)
            input = QByteArray(buffer, got);
        asked = got < 0;
    } else {
        // Both parts where the listing says the file ends, and a byte past that end.
        const ssize_t head = ReadAt(fd, buffer, kPartSize, 0);
        const ssize_t tail = head == kPartSize
                                 ? ReadAt(fd, buffer + kPartSize, kPartSize + 1, listed - kPartSize)
                                 : -1;
        read = tail == kPartSize;
        if (read)
            input = QByteArray(buffer, 2 * kPartSize);
        asked = head < 0 || (head == kPartSize && tail < 0);
    }
    if (!read && !asked) {
        // Its size changed: asked of the file itself.
        struct stat now
        {
        };
        read = fstat(fd, &now) == 0 && ReadPartialInput(fd, now.st_size, context, input);
    }
    close(fd);
    if (!read)
        file->Unreadable = true;
    return read;
}

// Whether the file lies in memory (tmpfs, ramfs): no disk waits there, and the ring would hand
// its reads to kernel threads, which costs more than it saves. Asked once per device.
bool InMemory(const TDuplicateFile& file, TDigestContext& context)
{
    const quint64 device = file.Device();
    for (const auto& [known, inMemory] : context.MemoryDevices) {
        if (known == device)
            return inMemory;
    }
    const TFolderEntry* folder = file.Folder();
    struct statfs info
    {
    };
    const int asked = !folder           ? -1
                      : folder->Fd >= 0 ? fstatfs(folder->Fd, &info)
                                        : statfs(folder->NativePath.constData(), &info);
    const bool inMemory = asked == 0 && (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
    context.MemoryDevices.emplace_back(device, inMemory);
    return inMemory;
}

// The files of one batch through the ring: where each is, and its part of the buffer.
class TBatch
{
public:
    explicit TBatch(TDigestContext& context) : fContext(context)
    {
        // Never moved while a batch is filled: the reads point into them.
        fReads.reserve(TUringReader::kMaxFiles);
        fLocations.reserve(TUringReader::kMaxFiles);
        fPaths.resize(TUringReader::kMaxFiles);
    }

    // Whether a file that needs `bytes` of buffer goes into this batch.
    bool Fits(size_t bytes) const
    {
        return fReads.size() < TUringReader::kMaxFiles && fUsed + bytes <= kBatchBytes;
    }

    // A new file whose reads go into the returned `bytes` of the buffer.
    char* Add(const TDuplicateFile& file, size_t bytes, TBatchRead*& read)
    {
        const size_t k = fReads.size();
        fReads.emplace_back();
        fLocations.resize(k + 1);
        const TFolderEntry* folder = file.Folder();
        if (folder && folder->Fd >= 0) {
            fLocations[k] = {folder->Fd, file.Name(), file.Inode};
        } else {
            // By full path, each in a string of its own while the batch is out.
            std::string& path = fPaths[k];
            path.clear();
            if (folder)
                path.append(folder->NativePath.constData(), size_t(folder->NativePath.size()));
            path.append(file.Name());
            fLocations[k] = {AT_FDCWD, path.c_str(), file.Inode};
        }
        fReads[k].Location = &fLocations[k];
        read = &fReads[k];
        // Left uninitialized: only the pages a batch fills are ever touched.
        if (!fContext.BatchBuffer)
            fContext.BatchBuffer.reset(new char[kBatchBytes]);
        char* out = fContext.BatchBuffer.get() + fUsed;
        fUsed += bytes;
        return out;
    }

    size_t Size() const { return fReads.size(); }
    TBatchRead& operator[](size_t k) { return fReads[k]; }

    void Read(TUringReader& reader) { reader.Read(fReads.data(), fReads.size(), fContext); }

    void Clear()
    {
        fReads.clear();
        fLocations.clear();
        fUsed = 0;
    }

private:
    TDigestContext& fContext;
    std::vector<TBatchRead> fReads;
    std::vector<TFileLocation> fLocations;
    std::vector<std::string> fPaths;
    size_t fUsed = 0;
};

void AddRange(TBatchRead& read, qint64 offset, qint64 length, char* out)
{
    read.Ranges[read.RangeCount++] = {offset, quint32(length), out, 0};
}

// Every file of a batch is open at once: one that found no descriptor left is read again
// when the others are closed, as is one the ring left unanswered.
bool ReadPlainlyAgain(const TBatchRead& read)
{
    if (read.OpenError == -EMFILE || read.OpenError == -ENFILE || read.OpenError == -EAGAIN)
        return true;
    for (int r = 0; r < read.RangeCount; ++r) {
        if (read.Ranges[r].Got == -EAGAIN)
            return true;
    }
    return false;
}

bool AllRead(const TBatchRead& read)
{
    if (!read.Opened)
        return false;
    for (int r = 0; r < read.RangeCount; ++r) {
        if (read.Ranges[r].Got < 0)
            return false;
    }
    return true;
}

// Settles the sampled files of a batch; `outs` are their buffers.
void FinishSamples(TBatch& batch, TSampleJob* const* jobs, char* const* outs,
                   TDigestContext& context)
{
    for (size_t k = 0; k < batch.Size(); ++k) {
        TSampleJob& job = *jobs[k];
        const TBatchRead& read = batch[k];
        if (ReadPlainlyAgain(read)) {
            job.Fingerprint = SampleFile(job.File, context, job.Keep);
            continue;
        }
        if (!AllRead(read)) {
            job.File->Unreadable = true;
            job.Fingerprint = 0;
            continue;
        }
        char* buffer = outs[k];
        size_t got = size_t(read.Ranges[0].Got);
        if (read.RangeCount == 1) {
            // Read to one byte past its listed end: more means it grew, and is read as the
            // plain path reads it.
            if (qint64(got) > job.File->FileSize) {
                job.Fingerprint = SampleFile(job.File, context, job.Keep);
                continue;
            }
            if (job.Keep)
                *job.Keep = QByteArray(buffer, qsizetype(got));
        } else {
            // The end follows whatever the start gave, as one read after the other would.
            if (got < size_t(kSampleSize))
                std::memmove(buffer + got, buffer + kSampleSize, size_t(read.Ranges[1].Got));
            got += size_t(read.Ranges[1].Got);
        }
        job.Fingerprint = ContentSample(buffer, got);
    }
}

// Takes the partial inputs of a batch; a file whose size changed is read again the plain way.
void FinishPartials(TBatch& batch, TPartialJob* const* jobs, char* const* outs,
                    TDigestContext& context)
{
    for (size_t k = 0; k < batch.Size(); ++k) {
        TPartialJob& job = *jobs[k];
        const TBatchRead& read = batch[k];
        if (ReadPlainlyAgain(read)) {
            ReadPartialFile(job.File, context, job.Input);
            continue;
        }
        if (!read.Opened) {
            job.File->Unreadable = true;
            continue;
        }
        const qint64 size = job.File->FileSize;
        bool same = AllRead(read);
        if (same && read.RangeCount == 1)
            same = read.Ranges[0].Got <= size;
        else if (same)
            same = read.Ranges[0].Got == kPartSize && read.Ranges[1].Got == kPartSize &&
                   read.Ranges[2].Got == 0;
        if (!same) {
            ReadPartialFile(job.File, context, job.Input);
            continue;
        }
        const qsizetype length = read.RangeCount == 1 ? read.Ranges[0].Got : 2 * kPartSize;
        job.Input = QByteArray(outs[k], length);
    }
}

// Reads the jobs a batch at a time through the thread's ring: `bytesOf` tells how much of the
// batch's buffer a job needs, `addRanges` what to read into it, and `finish` takes a batch's
// results. Without a ring, and for files in memory, `plain` reads a job by itself.
template <typename TJob, typename TPlain, typename TBytes, typename TRanges, typename TFinish>
void ReadInBatches(TJob* jobs, size_t count, TDigestContext& context, const TPlain& plain,
                   const TBytes& bytesOf, const TRanges& addRanges, const TFinish& finish)
{
    TUringReader* reader = ThreadReader(context);
    TBatch batch(context);
    TJob* batchJobs[TUringReader::kMaxFiles];
    char* outs[TUringReader::kMaxFiles];
    auto readBatch = [&] {
        batch.Read(*reader);
        finish(batch, batchJobs, outs, context);
        batch.Clear();
    };
    for (size_t i = 0; i < count; ++i) {
        TJob& job = jobs[i];
        if (!reader || (!context.UringEverywhere && InMemory(*job.File, context))) {
            plain(job);
            continue;
        }
        const size_t bytes = bytesOf(job);
        if (!batch.Fits(bytes))
            readBatch();
        TBatchRead* read = nullptr;
        char* out = batch.Add(*job.File, bytes, read);
        batchJobs[batch.Size() - 1] = &job;
        outs[batch.Size() - 1] = out;
        addRanges(job, *read, out);
    }
    if (batch.Size() > 0)
        readBatch();
}

} // namespace

void SampleFiles(TSampleJob* jobs, size_t count, TDigestContext& context)
{
    ReadInBatches(
        jobs, count, context,
        [&context](TSampleJob& job) { job.Fingerprint = SampleFile(job.File, context, job.Keep); },
        [](const TSampleJob& job) {
            const qint64 size = job.File->FileSize;
            return size <= kWholeReadSize ? size_t(size) + 1 : size_t(2 * kSampleSize);
        },
        [](const TSampleJob& job, TBatchRead& read, char* out) {
            const qint64 size = job.File->FileSize;
            if (size <= kWholeReadSize) {
                AddRange(read, 0, size + 1, out);
            } else {
                AddRange(read, 0, kSampleSize, out);
                AddRange(read, size - kSampleSize, kSampleSize, out + kSampleSize);
            }
        },
        FinishSamples);
}

void ReadPartialInputs(TPartialJob* jobs, size_t count, TDigestContext& context)
{
    ReadInBatches(
        jobs, count, context,
        [&context](TPartialJob& job) { ReadPartialFile(job.File, context, job.Input); },
        [](const TPartialJob& job) {
            const qint64 size = job.File->FileSize;
            return size < kPartialDigestMinSize ? size_t(size) + 1 : size_t(2 * kPartSize + 1);
        },
        [](const TPartialJob& job, TBatchRead& read, char* out) {
            const qint64 size = job.File->FileSize;
            if (size < kPartialDigestMinSize) {
                AddRange(read, 0, size + 1, out);
            } else {
                // Both parts where the listing says the file ends, and a byte past that end:
                // the parts are the current ones only while that byte is not there and both
                // are whole.
                AddRange(read, 0, kPartSize, out);
                AddRange(read, size - kPartSize, kPartSize, out + kPartSize);
                AddRange(read, size, 1, out + 2 * kPartSize);
            }
        },
        FinishPartials);
}
