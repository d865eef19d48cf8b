// MB/s of each MD5 kernel this processor runs, over 16 buffers of 4 MiB in memory, beside
// QCryptographicHash on one core; then the same bytes as files through the file digester (the
// files are fresh, so mostly in the page cache). Run by hand.
#include "search/md5/LaneFileDigester.h"
#include "search/md5/Md5Lanes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

constexpr int kBuffers = 16;
constexpr qsizetype kBufferBytes = 4 * 1024 * 1024;
// Blocks per Update, as the file digester hands over one 64 KiB chunk at a time.
constexpr size_t kBlocksPerCall = 1024;
constexpr int kRepeats = 5;

// Each byte is the top byte of a linear congruential state. The fixed start of 12345 makes the
// same 16 buffers on every run, so the Qt digests and the kernel digests are taken from identical
// data.
std::vector<QByteArray> MakeBuffers()
{
    std::vector<QByteArray> buffers;
    quint32 state = 12345;
    for (int i = 0; i < kBuffers; ++i) {
        QByteArray bytes(kBufferBytes, Qt::Uninitialized);
        for (char& c : bytes) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        buffers.push_back(bytes);
    }
    return buffers;
}

// Hashes the buffers `busy` lanes at a time; false when a digest differs from Qt's.
bool HashAll(TMd5Lanes& md5, int busy, const std::vector<QByteArray>& buffers,
             const std::vector<QByteArray>& expected)
{
    bool same = true;
    // Each 4 MiB buffer is 65536 MD5 blocks of 64 bytes.
    const size_t blocks = static_cast<size_t>(kBufferBytes) / 64;
    // Buffers are taken `busy` at a time. With 16 buffers and 8 lanes that is 2 batches; with 1
    // busy lane it is 16.
    for (int first = 0; first < kBuffers; first += busy) {
        const int count = std::min(busy, kBuffers - first);
        // Only lanes below `count` get a mask bit; the data pointers of the other lanes stay null.
        quint32 mask = 0;
        for (int lane = 0; lane < count; ++lane) {
            md5.Reset(lane);
            mask |= 1u << lane;
        }
        // 65536 blocks at 1024 per call gives 64 Update calls per batch, each passing 64 KiB per
        // lane.
        for (size_t done = 0; done < blocks; done += kBlocksPerCall) {
            const quint8* data[kMaxMd5Lanes] = {};
            for (int lane = 0; lane < count; ++lane) {
                data[lane] = reinterpret_cast<const quint8*>(
                                 buffers[static_cast<size_t>(first + lane)].constData()) +
                             done * 64;
            }
            md5.Update(data, std::min(kBlocksPerCall, blocks - done), mask);
        }
        for (int lane = 0; lane < count; ++lane) {
            quint8 digest[16];
            // No tail bytes are passed, because the buffer length is a whole number of blocks. The
            // total byte length is given for MD5's length padding.
            md5.Finish(lane, nullptr, 0, static_cast<quint64>(kBufferBytes), digest);
            // Once any digest differs, `same` stays false for the rest of the call.
            same = same && QByteArray(reinterpret_cast<const char*>(digest), 16) ==
                               expected[static_cast<size_t>(first + lane)];
        }
    }
    return same;
}

// Keeps the shortest of kRepeats runs. 16 × 4 MiB = 67,108,864 bytes, times 1e3, divided by the
// nanoseconds gives MB/s; for example, 50,000,000 ns gives about 1342 MB/s. The max with 1 avoids
// dividing by zero.
template <typename TWork> double BestMegabytesPerSecond(TWork work)
{
    qint64 best = 0;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 ns = timer.nsecsElapsed();
        best = (i == 0 || ns < best) ? ns : best;
    }
    return static_cast<double>(kBuffers) * static_cast<double>(kBufferBytes) * 1e3 /
           static_cast<double>(std::max<qint64>(best, 1));
}

// Digests the files with `kernel`; false when a digest differs from Qt's.
bool DigestFiles(TMd5Kernel kernel, const std::vector<QByteArray>& paths,
                 const std::vector<QByteArray>& expected)
{
    bool same = true;
    size_t taken = 0;
    TLaneFileDigester digester(kernel);
    digester.Run(
        [&](TLaneFileDigester::TJob& job) {
            // Returns false once every path has been handed out. A failed open returns false as
            // well, and the final check on `taken` and `same` decides the result.
            if (taken == paths.size())
                return false;
            job.Fd = ::open(paths[taken].constData(), O_RDONLY | O_CLOEXEC);
            // The tag carries the expected digest to the completion callback, which casts it back
            // to const QByteArray*.
            job.Tag = const_cast<QByteArray*>(&expected[taken]);
            ++taken;
            return job.Fd >= 0;
        },
        [&](void* tag, bool ok, const quint8 digest[16]) {
            // A job that reports failure counts as a mismatch, just like a different digest.
            same = same && ok &&
                   QByteArray(reinterpret_cast<const char*>(digest), 16) ==
                       *static_cast<const QByteArray*>(tag);
        });
    return same && taken == paths.size();
}

} // namespace

int main()
{
    const std::vector<QByteArray> buffers = MakeBuffers();
    std::vector<QByteArray> expected;
    // This timing also fills `expected`, which every later check compares against, so it has to
    // run first. Clearing it on each repeat keeps it at 16 digests.
    const double qtRate = BestMegabytesPerSecond([&] {
        expected.clear();
        for (const QByteArray& bytes : buffers)
            expected.push_back(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    });
    std::printf("%-32s %8.0f MB/s\n", "QCryptographicHash (one core)", qtRate);

    const std::array<std::pair<TMd5Kernel, const char*>, 3> kernels = {
        {{TMd5Kernel::Scalar, "scalar"},
         {TMd5Kernel::Avx2, "avx2"},
         {TMd5Kernel::Avx512, "avx512"}}};
    for (const auto& [kernel, name] : kernels) {
        if (!Md5KernelSupported(kernel)) {
            std::printf("%-32s not supported here\n", name);
            continue;
        }
        TMd5Lanes md5(kernel);
        // One busy lane is what is left at the end of a run.
        std::vector<int> busyCounts = {md5.Lanes()};
        if (md5.Lanes() > 1)
            busyCounts.push_back(1);
        for (int busy : busyCounts) {
            bool same = true;
            const double rate = BestMegabytesPerSecond(
                [&] { same = HashAll(md5, busy, buffers, expected) && same; });
            char label[64];
            std::snprintf(label, sizeof label, "%s, %d of %d lanes busy", name, busy, md5.Lanes());
            std::printf("%-32s %8.0f MB/s%s\n", label, rate, same ? "" : "  WRONG DIGEST");
        }
    }

    QTemporaryDir folder;
    std::vector<QByteArray> paths;
    for (size_t i = 0; i < buffers.size(); ++i) {
        const QString path = folder.filePath(QString::number(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(buffers[i]) != kBufferBytes)
            return 1;
        // The encoded local name is what ::open in DigestFiles needs.
        paths.push_back(QFile::encodeName(path));
    }
    for (const auto& [kernel, name] : kernels) {
        if (!Md5KernelSupported(kernel))
            continue;
        bool same = true;
        const double rate =
            BestMegabytesPerSecond([&] { same = DigestFiles(kernel, paths, expected) && same; });
        char label[64];
        std::snprintf(label, sizeof label, "files, %s", name);
        std::printf("%-32s %8.0f MB/s%s\n", label, rate, same ? "" : "  WRONG DIGEST");
    }
    return 0;
}
