// The digest step. Files are read on several threads while the messages keep the list's order.
// In the whole-content mode a file is digested only when it can still have a twin: same-size
// files are first told apart by a fingerprint of their content (small files) or of their first
// and last bytes (larger ones). A file whose fingerprint no other file of its size shares joins
// no group, even if its digest should equal another's (two different files can have one MD5).
// The digest cache keeps each fingerprint beside its digest, so a file whose digest comes from
// the cache is held to the same rule without being read.
#include "CachedDigests.h"
#include "ContentSample.h"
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

// What sampling read of a candidate; only members sharing theirs can be twins. It is kept in
// the digest's place, which is free until the member is digested.
void SetFingerprint(TDuplicateFile& file, quint32 fingerprint)
{
    std::memcpy(file.Digest, &fingerprint, sizeof fingerprint);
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
    std::atomic<size_t> Remaining{0}; // members still to be sampled
    size_t Cached = 0;                // members whose digest came from the cache
    bool KeepContent = false;
    bool Early = false; // sampled and settled before the ordered pass
    std::atomic<bool> Settled{false};
    // With KeepContent, the members' contents while the class is sampled: made when its first
    // member is claimed, dropped once it is settled, so only the classes at hand hold any.
    std::unique_ptr<QByteArray[]> Contents;
};

// A readable member of a size class while the class is settled.
struct TMember
{
    quint32 Fingerprint;
    bool Shared; // another member has the same fingerprint
    size_t Index;
};

// Orders the members by fingerprint and marks those that share theirs with another.
void MarkShared(std::vector<TMember>& members)
{
    std::sort(members.begin(), members.end(),
              [](const TMember& a, const TMember& b) { return a.Fingerprint < b.Fingerprint; });
    for (size_t k = 0; k + 1 < members.size(); ++k) {
        if (members[k].Fingerprint == members[k + 1].Fingerprint) {
            members[k].Shared = true;
            members[k + 1].Shared = true;
        }
    }
}

} // namespace

void TDuplicateFileThread::PostHashFile(PDuplicateFile file)
{
    FWnd.PostText(WM_SEARCHPROGRESS, psHashFile, file->FileName(), file->FileSize);
    FCounters->FilesRead.fetch_add(1, std::memory_order_relaxed);
    FCounters->BytesRead.fetch_add(file->FileSize, std::memory_order_relaxed);
    if (FPostHook)
        FPostHook(psHashFile, 0);
}

void TDuplicateFileThread::HashFiles()
{
    Post(psHashStart, static_cast<qintptr>(FFileList.size()));
    FCounters->Enter(ssReading);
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
    const bool keepAll = cache.Enabled();
    const size_t count = FFileList.size();
    // With a cache, each member's fingerprint: stored beside its digest, or taken from it.
    std::vector<quint32> samples;
    const std::vector<bool> cached = cache.Apply(FFileList, keepAll ? &samples : nullptr);
    // Members that share their fingerprint with no other, though they have a digest (taken
    // from the cache, or made for it): they join no group. Only a cache gives them one.
    std::vector<quint8> lone(keepAll ? count : 0, 0);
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
        const qint64 size = FFileList[begin]->FileSize;
        sizeClass->KeepContent =
            size <= kWholeReadSize && size * static_cast<qint64>(end - begin) <= kKeptBytesPerClass;
        sizeClass->Early = size >= kEarlyClassSize;
        for (size_t i = begin; i < end; ++i) {
            if (cached[i])
                ++sizeClass->Cached;
        }
        sizeClass->Remaining = end - begin - sizeClass->Cached;
        classBegins.push_back(begin);
        classes.push_back(std::move(sizeClass));
        begin = end;
    }
    auto classOf = [&classes, &classBegins](size_t i) -> TSizeClass& {
        const auto next = std::upper_bound(classBegins.begin(), classBegins.end(), i);
        return *classes[size_t(next - classBegins.begin()) - 1];
    };
    TOrderedWorkPool pool(count, DigestThreadCount(), FStop);
    TWholeDigestLanes lanes(pool, DigestThreadCount(), FStop);

    // Runs once every member of a class has its fingerprint: only members that share theirs
    // with another can be duplicates. A member read in this search has its fingerprint in its
    // digest's place until it is digested; one from the cache has the stored one. `context` is
    // the thread's, for members read whole; a class whose digests all came from the cache
    // needs none.
    auto settle = [&](TSizeClass& sizeClass, TDigestContext* context,
                      std::vector<TMember>& members) {
        members.clear();
        for (size_t i = sizeClass.Begin; i < sizeClass.End; ++i) {
            if (!FFileList[i]->Unreadable)
                members.push_back({cached[i] ? samples[i] : Fingerprint(*FFileList[i]), false, i});
        }
        // Decided for all before any is handed on: a digest takes its fingerprint's place.
        MarkShared(members);
        for (const TMember& member : members) {
            const size_t i = member.Index;
            if (cached[i]) {
                if (!member.Shared)
                    lone[i] = 1;
                continue;
            }
            if (keepAll)
                samples[i] = member.Fingerprint;
            std::memset(FFileList[i]->Digest, 0, sizeof FFileList[i]->Digest);
            QByteArray* content =
                sizeClass.Contents ? &sizeClass.Contents[i - sizeClass.Begin] : nullptr;
            const bool inMemory = content && !content->isNull();
            // With a cache, a small file read whole is digested even without a twin: the
            // digest costs less than reading it again on the next scan.
            if (inMemory && (member.Shared || keepAll)) {
                if (!member.Shared)
                    lone[i] = 1;
                if (!context->SmallDigests)
                    context->SmallDigests = std::make_unique<TSmallDigestBatch>();
                context->SmallDigests->Add(FFileList[i], std::move(*content));
            } else if (member.Shared) {
                lanes.Push(FFileList[i]);
            }
        }
        sizeClass.Contents.reset();
        sizeClass.Settled = true;
    };

    std::vector<TMember> scratch;
    for (const auto& sizeClass : classes) {
        if (sizeClass->Remaining == 0) {
            // Every digest came from the cache: nothing to read.
            settle(*sizeClass, nullptr, scratch);
            continue;
        }
        // Large classes are sampled first (a few reads each), so their digests can start at
        // once.
        if (!sizeClass->Early)
            continue;
        TSizeClass* early = sizeClass.get();
        pool.QueueHeavy(
            [&, early](TDigestContext& context) {
                for (size_t i = early->Begin; i < early->End; ++i) {
                    if (!cached[i])
                        SetFingerprint(*FFileList[i], SampleFile(FFileList[i], context, nullptr));
                }
                std::vector<TMember> members;
                settle(*early, &context, members);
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
                sizeClass.Cached < sizeClass.End - sizeClass.Begin)
                sizeClass.Contents =
                    std::make_unique<QByteArray[]>(sizeClass.End - sizeClass.Begin);
        },
        [&](size_t i, TDigestContext& context) {
            TSizeClass& sizeClass = classOf(i);
            // Sampled already, or nothing to read: its message was all that was left.
            if (sizeClass.Early || cached[i])
                return;
            QByteArray* keep =
                sizeClass.Contents ? &sizeClass.Contents[i - sizeClass.Begin] : nullptr;
            SetFingerprint(*FFileList[i], SampleFile(FFileList[i], context, keep));
            if (sizeClass.Remaining.fetch_sub(1) == 1) {
                std::vector<TMember> members;
                settle(sizeClass, &context, members);
            }
        },
        [](TDigestContext& context) {
            if (context.SmallDigests)
                context.SmallDigests->Flush();
        });
    if (keepAll) {
        // A class left unsettled by a stop: its cached members were compared with nothing.
        for (const auto& sizeClass : classes) {
            if (sizeClass->Settled)
                continue;
            for (size_t i = sizeClass->Begin; i < sizeClass->End; ++i) {
                if (cached[i])
                    lone[i] = 1;
            }
        }
    }
    cache.Store(FFileList, cached, keepAll ? &samples : nullptr);
    for (size_t i = 0; i < lone.size(); ++i) {
        if (lone[i])
            FFileList[i]->HasDigest = false;
    }
    return completed;
}
