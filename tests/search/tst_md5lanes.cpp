// MD5 in SIMD lanes against Qt's MD5: messages of every awkward length side by side, and whole
// files read a chunk at a time, on each kernel this processor runs.
#include "FixtureTree.h"
#include "search/md5/LaneFileDigester.h"
#include "search/md5/Md5Lanes.h"
#include "search/SmallDigestBatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <QCryptographicHash>
#include <unistd.h>
#include <vector>

class TestMd5Lanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lanesMatchQt_data();
    void lanesMatchQt();
    void filesMatchQt_data();
    void filesMatchQt();
    void stopEndsOpenFiles_data();
    void stopEndsOpenFiles();
    void smallBatchMatchesQt();
};

namespace {

// Around the padding's edges (55/56, 63/64/65, 119/120), a page, and more than a chunk.
constexpr std::array<qsizetype, 12> kLengths = {0,  1,   55,  56,   63,   64,
                                                65, 119, 120, 4095, 4096, 1024 * 1024 + 7};

constexpr std::array<TMd5Kernel, 3> kKernels = {TMd5Kernel::Scalar, TMd5Kernel::Avx2,
                                                TMd5Kernel::Avx512};

const char* KernelName(TMd5Kernel kernel)
{
    switch (kernel) {
    case TMd5Kernel::Scalar:
        return "scalar";
    case TMd5Kernel::Avx2:
        return "avx2";
    case TMd5Kernel::Avx512:
        return "avx512";
    }
    return "?";
}

void AddKernelRows()
{
    QTest::addColumn<int>("kernelColumn");
    for (TMd5Kernel kernel : kKernels)
        QTest::newRow(KernelName(kernel)) << static_cast<int>(kernel);
}

QByteArray QtMd5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

bool FdClosed(int fd)
{
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// One message a lane works on: a slice of the shared random bytes.
struct TMessage
{
    int Round = 0;
    qsizetype Offset = 0;
    qsizetype Length = 0;
    qsizetype Hashed = 0;

    qsizetype WholeBlocksLeft() const { return (Length - Hashed) / 64; }
};

// A file handed to the digester, and what came back for it.
struct TFileJob
{
    int Fd = -1;
    QByteArray Expected; // empty when the read is to fail
    int Reports = 0;
    bool Ok = false;
    QByteArray Digest; // set only when ok
};

TFileJob OpenJob(const QString& path, int flags, const QByteArray& expected)
{
    TFileJob job;
    job.Fd = ::open(QFile::encodeName(path).constData(), flags);
    job.Expected = expected;
    return job;
}

// Runs the digester over the files in order; gives how many it took.
size_t DigestAll(TMd5Kernel kernel, std::vector<TFileJob>& files,
                 const TLaneFileDigester::TStopped& stopped = {})
{
    size_t taken = 0;
    TLaneFileDigester digester(kernel);
    digester.Run(
        [&](TLaneFileDigester::TJob& job) {
            if (taken == files.size())
                return false;
            job.Fd = files[taken].Fd;
            job.Tag = &files[taken];
            ++taken;
            return true;
        },
        [](void* tag, bool ok, const quint8 digest[16]) {
            auto* file = static_cast<TFileJob*>(tag);
            ++file->Reports;
            file->Ok = ok;
            if (digest != nullptr)
                file->Digest = QByteArray(reinterpret_cast<const char*>(digest), 16);
        },
        stopped);
    return taken;
}

} // namespace

void TestMd5Lanes::lanesMatchQt_data()
{
    QTest::addColumn<int>("kernelColumn");
    QTest::addColumn<int>("shift");         // lane i starts with length i + shift of the table
    QTest::addColumn<int>("blocksPerCall"); // at most this many blocks per Update
    for (TMd5Kernel kernel : kKernels) {
        const char* name = KernelName(kernel);
        const int column = static_cast<int>(kernel);
        QTest::addRow("%s, one block a call", name) << column << 0 << 1;
        QTest::addRow("%s, three blocks a call, shifted", name) << column << 5 << 3;
        QTest::addRow("%s, long calls, shifted", name) << column << 11 << 1000;
    }
}

// Each lane hashes every length of the table, in its own order, so lanes end at different
// times and are reset and reused while the others go on; one lane sits out each call.
void TestMd5Lanes::lanesMatchQt()
{
    QFETCH(int, kernelColumn);
    const auto kernel = static_cast<TMd5Kernel>(kernelColumn);
    QFETCH(int, shift);
    QFETCH(int, blocksPerCall);
    if (!Md5KernelSupported(kernel))
        QSKIP("this processor lacks the kernel");

    const auto count = static_cast<int>(kLengths.size());
    const QByteArray pool = PatternBytes(static_cast<int>(kLengths.back()) + 64, 7);
    TMd5Lanes md5(kernel);
    QCOMPARE(md5.Kernel(), kernel);
    QCOMPARE(md5.Lanes(), Md5KernelLanes(kernel));
    const int lanes = md5.Lanes();

    std::array<TMessage, kMaxMd5Lanes> messages{};
    auto start = [&](int lane, int round) {
        TMessage& message = messages[static_cast<size_t>(lane)];
        message.Round = round;
        message.Offset = (lane * 7 + round * 3) % 64;
        message.Length = kLengths[static_cast<size_t>((lane + shift + round) % count)];
        message.Hashed = 0;
        md5.Reset(lane);
    };
    for (int lane = 0; lane < lanes; ++lane)
        start(lane, 0);

    int checked = 0;
    for (int call = 0;; ++call) {
        quint32 mask = 0;
        qsizetype blocks = blocksPerCall;
        const quint8* data[kMaxMd5Lanes] = {};
        for (int lane = 0; lane < lanes; ++lane) {
            TMessage& message = messages[static_cast<size_t>(lane)];
            while (message.Round < count && message.WholeBlocksLeft() == 0) {
                const QByteArray bytes = pool.mid(message.Offset, message.Length);
                const auto tail =
                    reinterpret_cast<const quint8*>(bytes.constData()) + message.Hashed;
                quint8 digest[16];
                md5.Finish(lane, tail, static_cast<size_t>(message.Length - message.Hashed),
                           static_cast<quint64>(message.Length), digest);
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(digest), 16), QtMd5(bytes));
                ++checked;
                if (message.Round + 1 < count)
                    start(lane, message.Round + 1);
                else
                    message.Round = count;
            }
            if (message.Round == count || (call % (lanes + 1) == lane && lanes > 1))
                continue;
            mask |= 1u << lane;
            blocks = std::min(blocks, message.WholeBlocksLeft());
            data[lane] =
                reinterpret_cast<const quint8*>(pool.constData()) + message.Offset + message.Hashed;
        }
        if (mask == 0 && std::all_of(messages.begin(), messages.begin() + lanes,
                                     [&](const TMessage& m) { return m.Round == count; }))
            break;
        md5.Update(data, static_cast<size_t>(blocks), mask);
        for (int lane = 0; lane < lanes; ++lane) {
            if ((mask >> lane) & 1u)
                messages[static_cast<size_t>(lane)].Hashed += blocks * 64;
        }
    }
    QCOMPARE(checked, lanes * count);
}

void TestMd5Lanes::filesMatchQt_data()
{
    AddKernelRows();
}

// More files than lanes, every length twice plus an empty file, and among them a folder, which
// cannot be read, and a file that could not be opened: those two fail alone.
void TestMd5Lanes::filesMatchQt()
{
    QFETCH(int, kernelColumn);
    const auto kernel = static_cast<TMd5Kernel>(kernelColumn);
    if (!Md5KernelSupported(kernel))
        QSKIP("this processor lacks the kernel");

    TFixtureTree tree;
    std::vector<TFileJob> files;
    int seed = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (qsizetype length : kLengths) {
            const QByteArray content = PatternBytes(static_cast<int>(length), ++seed);
            files.push_back(
                OpenJob(tree.Write(QString::number(seed), content), O_RDONLY, QtMd5(content)));
        }
    }
    files.push_back(OpenJob(tree.Write(QStringLiteral("empty"), {}), O_RDONLY, QtMd5({})));
    files.insert(files.begin() + 3,
                 OpenJob(tree.MakeFolder(QStringLiteral("folder")), O_RDONLY | O_DIRECTORY, {}));
    for (const TFileJob& file : files)
        QVERIFY(file.Fd >= 0);
    // A file that could not be opened reaches the digester as fd -1.
    files.insert(files.begin() + 5, OpenJob(tree.Path(QStringLiteral("gone")), O_RDONLY, {}));

    QCOMPARE(DigestAll(kernel, files), files.size());
    for (const TFileJob& file : files) {
        QCOMPARE(file.Reports, 1);
        QCOMPARE(file.Ok, !file.Expected.isEmpty());
        QCOMPARE(file.Digest, file.Expected);
        QVERIFY(FdClosed(file.Fd));
    }
}

void TestMd5Lanes::stopEndsOpenFiles_data()
{
    AddKernelRows();
}

// Stopped after two rounds, long before a file ends: the open files fail, the rest are never
// taken.
void TestMd5Lanes::stopEndsOpenFiles()
{
    QFETCH(int, kernelColumn);
    const auto kernel = static_cast<TMd5Kernel>(kernelColumn);
    if (!Md5KernelSupported(kernel))
        QSKIP("this processor lacks the kernel");

    TFixtureTree tree;
    const QString path = tree.Write(QStringLiteral("big"), PatternBytes(4 * 1024 * 1024, 3));
    const auto lanes = static_cast<size_t>(Md5KernelLanes(kernel));
    std::vector<TFileJob> files;
    for (size_t i = 0; i < lanes + 3; ++i) {
        files.push_back(OpenJob(path, O_RDONLY, {}));
        QVERIFY(files.back().Fd >= 0);
    }
    int asked = 0;
    QCOMPARE(DigestAll(kernel, files, [&] { return ++asked > 2; }), lanes);
    for (size_t i = 0; i < files.size(); ++i) {
        const TFileJob& file = files[i];
        const bool taken = i < lanes;
        QCOMPARE(file.Reports, taken ? 1 : 0);
        QVERIFY(!file.Ok);
        QVERIFY(file.Digest.isEmpty());
        QCOMPARE(FdClosed(file.Fd), taken);
        if (!taken)
            ::close(file.Fd);
    }
}

// Contents already in memory, more of them than lanes and of every length in the table, some
// left for the final flush.
void TestMd5Lanes::smallBatchMatchesQt()
{
    std::vector<TDuplicateFile> files(kLengths.size() * 3 - 1);
    std::vector<QByteArray> contents;
    TSmallDigestBatch batch;
    for (size_t i = 0; i < files.size(); ++i) {
        contents.push_back(PatternBytes(int(kLengths[i % kLengths.size()]), int(i)));
        batch.Add(&files[i], contents.back());
    }
    batch.Flush();
    for (size_t i = 0; i < files.size(); ++i) {
        QVERIFY(files[i].HasDigest);
        const QByteArray expected =
            QCryptographicHash::hash(contents[i], QCryptographicHash::Md5);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(files[i].Digest), 16), expected);
    }
}

QTEST_GUILESS_MAIN(TestMd5Lanes)
#include "tst_md5lanes.moc"
