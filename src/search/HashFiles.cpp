// The digest step. Files are read on several threads while the messages keep the list's order.
// In the whole-content mode a file is digested only when it can still have a twin: same-size
// files are first told apart by a fingerprint of their content (small files) or of their first
// and last bytes (larger ones). A file whose fingerprint no other file of its size shares joins
// no group, even if its digest should equal another's (two different files can have one MD5).
// The digest cache keeps each fingerprint beside its digest, so a file whose digest comes from
// the cache is held to the same rule without being read.
#include "CachedDigests.h"
#include "ContentReads.h"
#include "DuplicateFileThread.h"
#include "FileDigest.h"
#include "OrderedWorkPool.h"
#include "platform/WindowMessage.h"
#include "WholeDigestLanes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Contents of small files are kept until their size class is settled, up to this much.
constexpr qint64 kKeptBytesPerClass = 4 * 1024 * 1024;
// Classes of files at least this large are sampled before the ordered pass, so that their
// digests start at once and run beside the many small files.
constexpr qint64 kEarlyClassSize = 1024 * 1024;
// Files claimed at once, so that their reads go to the kernel together.
constexpr size_t kClaimBatch = 32;
// Only the last path before a progress display's next tick is shown, so a file's message
// carries its path only this long after the last one that did: the path of each of a million
// small files is never made.
constexpr qint64 kNamedHashFileNs = 20'000'000;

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

// After a stop, the size classes not wholly compared lose their digests, so no group is made of
// them: a group from a class part read could still gain members (a twin not yet digested) or,
// in the whole-content mode, have members that no other file could be compared with. A class
// counts as compared when each member that was to be digested has its digest or was found
// unreadable. `pending` tells, by index, which members were to be digested.
void DropUnfinishedClasses(const std::vector<PDuplicateFile>& files,
                           const std::vector<quint8>& pending)
{
    for (size_t begin = 0; begin < files.size();) {
        size_t end = begin + 1;
        while (end < files.size() && files[end]->FileSize == files[begin]->FileSize)
            ++end;
        bool finished = true;
        for (size_t i = begin; i < end && finished; ++i)
            finished = !pending[i] || files[i]->HasDigest || files[i]->Unreadable;
        for (size_t i = begin; i < end && !finished; ++i)
            files[i]->HasDigest = false;
        begin = end;
    }
}

} // namespace

void TDuplicateFileThread::PostHashFile(PDuplicateFile file)
{
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const qint64 named = FNamedHashFileNs.load(std::memory_order_relaxed);
    const bool withPath = named == 0 || now - named >= kNamedHashFileNs;
    if (withPath)
        FNamedHashFileNs.store(now, std::memory_order_relaxed);
    FWnd.PostText(WM_SEARCHPROGRESS, psHashFile, withPath ? file->FileName() : QString(),
                  file->FileSize);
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
    cache.BeginParts(FFileList, nullptr, FStop);
    TSmallDigestBatch::TMade made;
    if (cache.Enabled())
        made = [&cache](PDuplicateFile file) { cache.Made(file); };
    TOrderedWorkPool pool(FFileList.size(), DigestThreadCount(), FStop);
    // What each file's digest covers is read, and digested a lane-full of files at a time.
    const bool completed = pool.RunBatches(
        [this, &cached](size_t i) {
            PostHashFile(FFileList[i]);
            if (!cached[i])
                FCounters->ContentsRead.fetch_add(1, std::memory_order_relaxed);
        },
        kClaimBatch,
        [this, &cached, &made](size_t first, size_t count, TDigestContext& context) {
            TPartialJob jobs[kClaimBatch];
            size_t taken = 0;
            for (size_t i = first; i < first + count; ++i) {
                if (!cached[i])
                    jobs[taken++].File = FFileList[i];
            }
            ReadPartialInputs(jobs, taken, context);
            if (!context.SmallDigests)
                context.SmallDigests = std::make_unique<TSmallDigestBatch>(made);
            for (size_t k = 0; k < taken; ++k) {
                if (!jobs[k].File->Unreadable)
                    context.SmallDigests->Add(jobs[k].File, std::move(jobs[k].Input));
            }
        },
        [](TDigestContext& context) {
            if (context.SmallDigests)
                context.SmallDigests->Flush();
        });
    cache.Store(FFileList, cached);
    if (!completed)
        DropUnfinishedClasses(FFileList, std::vector<quint8>(FFileList.size(), 1));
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
    cache.BeginParts(FFileList, keepAll ? &samples : nullptr, FStop);
    TSmallDigestBatch::TMade made;
    if (keepAll)
        made = [&cache](PDuplicateFile file) { cache.Made(file); };
    // Which members were handed on to be digested; each is written once, by the settling thread.
    std::vector<quint8> handedOn(count, 0);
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
    lanes.Made = made;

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
                handedOn[i] = 1;
                if (!context->SmallDigests)
                    context->SmallDigests = std::make_unique<TSmallDigestBatch>(made);
                context->SmallDigests->Add(FFileList[i], std::move(*content));
            } else if (member.Shared) {
                handedOn[i] = 1;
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
                std::vector<TSampleJob> jobs;
                for (size_t i = early->Begin; i < early->End; ++i) {
                    if (!cached[i])
                        jobs.push_back({FFileList[i], nullptr, 0});
                }
                SampleFiles(jobs.data(), jobs.size(), context);
                for (const TSampleJob& job : jobs)
                    SetFingerprint(*job.File, job.Fingerprint);
                std::vector<TMember> members;
                settle(*early, &context, members);
            },
            std::numeric_limits<qint64>::max());
    }

    const bool completed = pool.RunBatches(
        [&](size_t i) {
            PostHashFile(FFileList[i]);
            if (!cached[i])
                FCounters->ContentsRead.fetch_add(1, std::memory_order_relaxed);
            // Claims run in order under the pool's lock: the first member's claim
            // comes before any member is read.
            TSizeClass& sizeClass = classOf(i);
            if (i == sizeClass.Begin && sizeClass.KeepContent && !sizeClass.Early &&
                sizeClass.Cached < sizeClass.End - sizeClass.Begin)
                sizeClass.Contents =
                    std::make_unique<QByteArray[]>(sizeClass.End - sizeClass.Begin);
        },
        kClaimBatch,
        [&](size_t first, size_t claimed, TDigestContext& context) {
            TSampleJob jobs[kClaimBatch];
            size_t items[kClaimBatch];
            size_t taken = 0;
            for (size_t i = first; i < first + claimed; ++i) {
                TSizeClass& sizeClass = classOf(i);
                // Sampled already, or nothing to read: its message was all that was left.
                if (sizeClass.Early || cached[i])
                    continue;
                QByteArray* keep =
                    sizeClass.Contents ? &sizeClass.Contents[i - sizeClass.Begin] : nullptr;
                items[taken] = i;
                jobs[taken++] = {FFileList[i], keep, 0};
            }
            SampleFiles(jobs, taken, context);
            std::vector<TMember> members;
            for (size_t k = 0; k < taken; ++k) {
                SetFingerprint(*jobs[k].File, jobs[k].Fingerprint);
                TSizeClass& sizeClass = classOf(items[k]);
                if (sizeClass.Remaining.fetch_sub(1) == 1)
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
    if (!completed) {
        // An unsettled class was never compared; a settled one is done once what it handed on
        // is digested, the members without a twin too: so this comes before they lose their
        // digests below.
        for (const auto& sizeClass : classes) {
            if (sizeClass->Settled)
                continue;
            for (size_t i = sizeClass->Begin; i < sizeClass->End; ++i)
                handedOn[i] = 1;
        }
        DropUnfinishedClasses(FFileList, handedOn);
    }
    for (size_t i = 0; i < lone.size(); ++i) {
        if (lone[i])
            FFileList[i]->HasDigest = false;
    }
    return completed;
}
