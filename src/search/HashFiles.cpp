// The digest step. Files are read on several threads while the messages keep the list's order.
// In the whole-content mode a file is digested only when it can still have a twin: same-size
// files are first told apart by a fingerprint of their first bytes, which cannot change the
// groups, since files that differ there differ in their digests as well.
#include "DuplicateFileThread.h"
#include "FileDigest.h"
#include "OrderedWorkPool.h"

#include "platform/WindowMessage.h"

#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Files up to this size are read whole at once, so that a twin needs no second read.
constexpr qint64 kWholeReadSize = 16 * 1024;
// Larger files are told apart by this many first bytes before they get the full digest.
constexpr qint64 kPrefixSize = 4096;
// Contents of small files are kept until their size class is settled, up to this much.
constexpr qint64 kKeptBytesPerClass = 4 * 1024 * 1024;

// Relative to the folder when the walk kept it open, which spares the kernel a lookup of
// every folder on the path.
TFileLocation Locate(PDuplicateFile file, TDigestContext& context)
{
    if (file->Folder && file->Folder->Fd >= 0)
        return {file->Folder->Fd, file->Name, file->Inode};
    context.Path.clear();
    if (file->Folder)
        context.Path.append(file->Folder->NativePath.constData(),
                            size_t(file->Folder->NativePath.size()));
    context.Path.append(file->Name);
    return {AT_FDCWD, context.Path.c_str(), file->Inode};
}

// Reads up to `length` bytes from the start into the context's buffer; -1 when the file cannot
// be opened or read. A short read of a regular file means its end.
qint64 ReadPrefix(PDuplicateFile file, TDigestContext& context, qint64 length)
{
    const int fd = OpenForDigest(Locate(file, context), context);
    if (fd < 0)
        return -1;
    ssize_t got = 0;
    do {
        got = read(fd, context.Buffer.data(), size_t(length));
    } while (got < 0 && errno == EINTR);
    close(fd);
    return got;
}

struct TSizeClass
{
    size_t Begin = 0;
    size_t End = 0;
    std::atomic<size_t> Remaining{0};
    bool KeepContent = false;
};

struct TFileState
{
    size_t Fingerprint = 0;
    bool Readable = false;
    bool Complete = false; // the fingerprint covers the whole content
    QByteArray Content;    // kept for small files until the class is settled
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
    if (completed)
        Post(psHashDone, 0);
}

bool TDuplicateFileThread::HashFileParts()
{
    TOrderedWorkPool pool(FFileList.size(), DigestThreadCount(), FStop);
    return pool.Run(
        [this](size_t i) { PostHashFile(FFileList[i]); },
        [this](size_t i, TDigestContext& context) {
            const PDuplicateFile file = FFileList[i];
            file->HasDigest = DigestFile(Locate(file, context), false, context, file->Digest);
        });
}

bool TDuplicateFileThread::HashWholeFiles()
{
    const size_t count = FFileList.size();
    // The list is sorted by size, so each size class is one run.
    std::vector<std::unique_ptr<TSizeClass>> classes;
    std::vector<quint32> classOf(count);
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
        for (size_t i = begin; i < end; ++i)
            classOf[i] = static_cast<quint32>(classes.size());
        classes.push_back(std::move(sizeClass));
        begin = end;
    }
    std::vector<TFileState> states(count);
    TOrderedWorkPool pool(count, DigestThreadCount(), FStop);

    auto digestWhole = [this](size_t i, TDigestContext& context) {
        const PDuplicateFile file = FFileList[i];
        file->HasDigest = DigestFile(Locate(file, context), true, context, file->Digest);
    };

    // Runs once every member of a class has its fingerprint: only members that share theirs
    // with another can be duplicates.
    auto settle = [&](TSizeClass& sizeClass, TDigestContext& context) {
        std::vector<size_t> members;
        for (size_t i = sizeClass.Begin; i < sizeClass.End; ++i) {
            if (states[i].Readable)
                members.push_back(i);
        }
        std::sort(members.begin(), members.end(), [&states](size_t a, size_t b) {
            return states[a].Fingerprint < states[b].Fingerprint;
        });
        for (size_t k = 0; k < members.size(); ++k) {
            const size_t i = members[k];
            const bool shared =
                (k > 0 && states[members[k - 1]].Fingerprint == states[i].Fingerprint) ||
                (k + 1 < members.size() && states[members[k + 1]].Fingerprint == states[i].Fingerprint);
            if (!shared)
                continue;
            TFileState& state = states[i];
            if (state.Complete && !state.Content.isNull()) {
                context.Md5.reset();
                context.Md5.addData(state.Content);
                std::memcpy(FFileList[i]->Digest, context.Md5.resultView().data(), 16);
                FFileList[i]->HasDigest = true;
            } else {
                pool.Queue([i, &digestWhole](TDigestContext& c) { digestWhole(i, c); });
            }
        }
        for (size_t i = sizeClass.Begin; i < sizeClass.End; ++i)
            states[i].Content = QByteArray();
    };

    return pool.Run(
        [this](size_t i) { PostHashFile(FFileList[i]); },
        [&](size_t i, TDigestContext& context) {
            TSizeClass& sizeClass = *classes[classOf[i]];
            TFileState& state = states[i];
            const PDuplicateFile file = FFileList[i];
            // One byte more than the prefix tells whether the whole file was read.
            const qint64 want = file->FileSize <= kWholeReadSize ? kWholeReadSize + 1 : kPrefixSize;
            const qint64 got = ReadPrefix(file, context, want);
            if (got >= 0) {
                state.Readable = true;
                state.Complete = got < want;
                state.Fingerprint = qHashBits(context.Buffer.data(), size_t(got), 0);
                if (state.Complete && sizeClass.KeepContent)
                    state.Content = QByteArray(context.Buffer.data(), got);
            }
            if (sizeClass.Remaining.fetch_sub(1) == 1)
                settle(sizeClass, context);
        });
}
