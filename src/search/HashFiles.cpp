// The digest step. Files are read on several threads while the messages keep the list's order.
// In the whole-content mode a file is digested only when it can still have a twin: same-size
// files are first told apart by a fingerprint of their content (small files) or of their first
// and last bytes (larger ones). That cannot change the groups: files that differ there differ
// in their digests as well, and a file without a twin is dropped whatever its digest.
#include "CachedDigests.h"
#include "DuplicateFileThread.h"
#include "FileDigest.h"
#include "OrderedWorkPool.h"
#include "platform/WindowMessage.h"
#include "WholeDigestLanes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <QFile>
#include <QHashFunctions>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files up to this size are read whole at once, so that a twin needs no second read.
constexpr qint64 kWholeReadSize = 16 * 1024;
// Larger files are first told apart by this many of their first and of their last bytes.
constexpr qint64 kSampleSize = 4096;
// Contents of small files are kept until their size class is settled, up to this much.
constexpr qint64 kKeptBytesPerClass = 4 * 1024 * 1024;
// Classes of files at least this large are sampled before the ordered pass, so that their
// digests start at once and run beside the many small files.
constexpr qint64 kEarlyClassSize = 1024 * 1024;

ssize_t ReadAt(int fd, char* out, qint64 length, qint64 offset)
{
    ssize_t got = 0;
    do {
        got = pread(fd, out, size_t(length), offset);
    } while (got < 0 && errno == EINTR);
    return got;
}

// A small file is read whole; a larger one only at its start and its end. A short read of a
// regular file means its end. Returns the fingerprint of what was read; an unreadable file is
// marked. `keep`, when given, receives a small file's whole content.
size_t SampleFile(PDuplicateFile file, TDigestContext& context, QByteArray* keep)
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
    return qHashBits(buffer, size_t(got), 0);
}

// What sampling read of a candidate; only members sharing theirs can be twins. Equal contents
// give equal fingerprints, so folding them to 32 bits costs at most a digest more. It is kept
// in the digest's place, which is free until the member is digested.
void SetFingerprint(TDuplicateFile& file, size_t fingerprint)
{
    const auto folded = static_cast<quint32>(fingerprint ^ (fingerprint >> 32));
    std::memcpy(file.Digest, &folded, sizeof folded);
}

quint32 Fingerprint(const TDuplicateFile& file)
{
    quint32 folded = 0;
    std::memcpy(&folded, file.Digest, sizeof folded);
    return folded;
}

struct TSizeClass
{
    size_t Begin = 0;
    size_t End = 0;
    std::atomic<size_t> Remaining{0};
    size_t Cached = 0; // members whose digest came from the cache
    bool KeepContent = false;
    bool Early = false; // sampled and settled before the ordered pass
    // With KeepContent, the members' contents while the class is sampled: made when its first
    // member is claimed, dropped once it is settled, so only the classes at hand hold any.
    std::unique_ptr<QByteArray[]> Contents;
};

} // namespace

void TDuplicateFileThread::PostHashFile(PDuplicateFile file)
{
    FWnd.PostText(WM_SEARCHPROGRESS, psHashFile, file->FileName(), file->FileSize);
    if (FPostHook)
        FPostHook(psHashFile, 0);
}

void TDuplicateFileThread::HashFiles()
{
    Post(psHashStart, static_cast<qintptr>(FFileList.size()));
    const bool completed = FdtMode == dtMd5 ? HashWholeFiles() : HashFileParts();
    ReportUnreadableFiles();
    if (completed)
        Post(psHashDone, 0);
}

void TDuplicateFileThread::ReportUnreadableFiles()
{
    for (const PDuplicateFile file : FFileList) {
        if (!file->Unreadable)
            continue;
        // Asked again for the reason; a file that opens now was locked or changed meanwhile.
        const QString path = file->FileName();
        const int fd = open(QFile::encodeName(path).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        const int code = fd < 0 ? errno : 0;
        if (fd >= 0)
            close(fd);
        FDuplicateResult->Skipped.Add(skFileUnreadable, path, code);
    }
}

bool TDuplicateFileThread::HashFileParts()
{
    TCachedDigests cache(FDigestCachePath, TDigestKind::Partial);
    const std::vector<bool> cached = cache.Apply(FFileList);
    TOrderedWorkPool pool(FFileList.size(), DigestThreadCount(), FStop);
    // What each file's digest covers is read, and digested a lane-full of files at a time.
    const bool completed =
        pool.Run([this](size_t i) { PostHashFile(FFileList[i]); },
                 [this, &cached](size_t i, TDigestContext& context) {
                     if (cached[i])
                         return;
                     const PDuplicateFile file = FFileList[i];
                     const int fd = OpenForDigest(LocateFile(*file, context), context);
                     QByteArray input;
                     // The parts are taken where the file ends now: one that grew or shrank
                     // since the listing would otherwise be read short or past its end.
                     struct stat now
                     {
                     };
                     const bool read = fd >= 0 && fstat(fd, &now) == 0 &&
                                       ReadPartialInput(fd, now.st_size, context, input);
                     if (fd >= 0)
                         close(fd);
                     if (!read) {
                         file->Unreadable = true;
                         return;
                     }
                     if (!context.SmallDigests)
                         context.SmallDigests = std::make_unique<TSmallDigestBatch>();
                     context.SmallDigests->Add(file, std::move(input));
                 },
                 [](TDigestContext& context) {
                     if (context.SmallDigests)
                         context.SmallDigests->Flush();
                 });
    cache.Store(FFileList, cached);
    return completed;
}

bool TDuplicateFileThread::HashWholeFiles()
{
    TCachedDigests cache(FDigestCachePath, TDigestKind::Whole);
    const std::vector<bool> cached = cache.Apply(FFileList);
    const size_t count = FFileList.size();
    // The list is sorted by size, so each size class is one run.
    std::vector<std::unique_ptr<TSizeClass>> classes;
    // Where each class begins, for finding a candidate's class without a table per candidate.
    std::vector<size_t> classBegins;
    for (size_t begin = 0; begin < count;) {
        size_t end = begin + 1;
        while (end < count && FFileList[end]->FileSize == FFileList[begin]->FileSize)
            ++end;
        auto sizeClass = std::make_unique<TSizeClass>();
        sizeClass->Begin = begin;
        sizeClass->End = end;
        sizeClass->Remaining = end - begin;
        const qint64 size = FFileList[begin]->FileSize;
        sizeClass->KeepContent =
            size <= kWholeReadSize && size * static_cast<qint64>(end - begin) <= kKeptBytesPerClass;
        sizeClass->Early = size >= kEarlyClassSize;
        for (size_t i = begin; i < end; ++i) {
            if (cached[i])
                ++sizeClass->Cached;
        }
        classBegins.push_back(begin);
        classes.push_back(std::move(sizeClass));
        begin = end;
    }
    const bool keepAll = cache.Enabled();
    auto classOf = [&classes, &classBegins](size_t i) -> TSizeClass& {
        const auto next = std::upper_bound(classBegins.begin(), classBegins.end(), i);
        return *classes[size_t(next - classBegins.begin()) - 1];
    };
    TOrderedWorkPool pool(count, DigestThreadCount(), FStop);
    TWholeDigestLanes lanes(pool, DigestThreadCount(), FStop);

    // A class with cached members is not sampled: their contents are not at hand to compare,
    // so each member without a digest is digested whole.
    auto digestUncached = [&](const TSizeClass& sizeClass) {
        if (sizeClass.Cached == sizeClass.End - sizeClass.Begin)
            return;
        for (size_t i = sizeClass.Begin; i < sizeClass.End; ++i) {
            if (!cached[i])
                lanes.Push(FFileList[i]);
        }
    };

    // Runs once every member of a class has its fingerprint: only members that share theirs
    // with another can be duplicates.
    auto settle = [&](TSizeClass& sizeClass, TDigestContext& context) {
        std::vector<size_t> members;
        for (size_t i = sizeClass.Begin; i < sizeClass.End; ++i) {
            if (!FFileList[i]->Unreadable)
                members.push_back(i);
        }
        std::sort(members.begin(), members.end(), [this](size_t a, size_t b) {
            return Fingerprint(*FFileList[a]) < Fingerprint(*FFileList[b]);
        });
        // Decided for all before any is handed on: a digest takes its fingerprint's place.
        std::vector<bool> shared(members.size());
        for (size_t k = 0; k + 1 < members.size(); ++k) {
            if (Fingerprint(*FFileList[members[k]]) == Fingerprint(*FFileList[members[k + 1]])) {
                shared[k] = true;
                shared[k + 1] = true;
            }
        }
        for (size_t k = 0; k < members.size(); ++k) {
            const size_t i = members[k];
            std::memset(FFileList[i]->Digest, 0, sizeof FFileList[i]->Digest);
            QByteArray* content =
                sizeClass.Contents ? &sizeClass.Contents[i - sizeClass.Begin] : nullptr;
            const bool inMemory = content && !content->isNull();
            // With a cache, a small file read whole is digested even without a twin: the
            // digest costs less than reading it again on the next scan.
            if (inMemory && (shared[k] || keepAll)) {
                if (!context.SmallDigests)
                    context.SmallDigests = std::make_unique<TSmallDigestBatch>();
                context.SmallDigests->Add(FFileList[i], std::move(*content));
            } else if (shared[k]) {
                lanes.Push(FFileList[i]);
            }
        }
        sizeClass.Contents.reset();
    };

    // Large classes are sampled first (a few reads each), so their digests can start at once.
    for (const auto& sizeClass : classes) {
        if (!sizeClass->Early)
            continue;
        TSizeClass* early = sizeClass.get();
        if (early->Cached > 0) {
            digestUncached(*early);
            continue;
        }
        pool.QueueHeavy(
            [&, early](TDigestContext& context) {
                for (size_t i = early->Begin; i < early->End; ++i)
                    SetFingerprint(*FFileList[i], SampleFile(FFileList[i], context, nullptr));
                settle(*early, context);
            },
            std::numeric_limits<qint64>::max());
    }

    const bool completed = pool.Run(
        [&](size_t i) {
            PostHashFile(FFileList[i]);
            // Claims run in order under the pool's lock: the first member's claim
            // comes before any member is read.
            TSizeClass& sizeClass = classOf(i);
            if (i == sizeClass.Begin && sizeClass.KeepContent && !sizeClass.Early &&
                sizeClass.Cached == 0)
                sizeClass.Contents =
                    std::make_unique<QByteArray[]>(sizeClass.End - sizeClass.Begin);
        },
        [&](size_t i, TDigestContext& context) {
            TSizeClass& sizeClass = classOf(i);
            if (sizeClass.Early)
                return; // sampled already; its message is all that was left
            if (sizeClass.Cached > 0) {
                // The class's first claim hands over its files without a digest.
                if (i == sizeClass.Begin)
                    digestUncached(sizeClass);
                return;
            }
            QByteArray* keep =
                sizeClass.Contents ? &sizeClass.Contents[i - sizeClass.Begin] : nullptr;
            SetFingerprint(*FFileList[i], SampleFile(FFileList[i], context, keep));
            if (sizeClass.Remaining.fetch_sub(1) == 1)
                settle(sizeClass, context);
        },
        [](TDigestContext& context) {
            if (context.SmallDigests)
                context.SmallDigests->Flush();
        });
    cache.Store(FFileList, cached);
    return completed;
}
