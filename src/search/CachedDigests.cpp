#include "CachedDigests.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <QDateTime>
#include <QStringList>
#include <tuple>
#include <utility>

namespace {

constexpr qint64 kRacyNs = 2'000'000'000;
// A part of the made digests is written this often, or once it holds kPartDigests: a search
// killed part way loses only what it read since.
constexpr auto kPartInterval = std::chrono::seconds(2);
constexpr size_t kPartDigests = 20000;
// Keys held at once while the cache is read.
constexpr size_t kKeysAtOnce = 32 * 1024;

// Where a file's key stands in the table: its leading fields, size, device and inode, which
// already set a file apart (the walk lists a file once). The device is given by its rank among
// the files' devices, which are few.
struct TPlace
{
    qint64 Size;
    quint32 Device;
    quint32 File; // its index in the list
    qint64 Inode; // signed, as the table compares it
};

bool PlaceBefore(const TPlace& a, const TPlace& b)
{
    return std::tie(a.Size, a.Device, a.Inode, a.File) <
           std::tie(b.Size, b.Device, b.Inode, b.File);
}

// The places of the files that `wanted` accepts, in the table's order.
template <typename TWanted>
std::vector<TPlace> TableOrder(const std::vector<PDuplicateFile>& files, const TWanted& wanted)
{
    size_t count = 0;
    for (size_t i = 0; i < files.size(); ++i)
        count += wanted(i) ? 1u : 0u;
    std::vector<TPlace> places;
    places.reserve(count);
    std::vector<qint64> devices; // in the order first met
    for (size_t i = 0; i < files.size(); ++i) {
        if (!wanted(i))
            continue;
        const auto device = static_cast<qint64>(files[i]->Device());
        auto known = std::find(devices.begin(), devices.end(), device);
        if (known == devices.end())
            known = devices.insert(devices.end(), device);
        places.push_back({files[i]->FileSize, static_cast<quint32>(known - devices.begin()),
                          static_cast<quint32>(i), static_cast<qint64>(files[i]->Inode)});
    }
    // Ranks in the table's order of the devices.
    std::vector<quint32> rank(devices.size());
    std::vector<qint64> sorted = devices;
    std::sort(sorted.begin(), sorted.end());
    for (size_t d = 0; d < devices.size(); ++d)
        rank[d] = static_cast<quint32>(std::lower_bound(sorted.begin(), sorted.end(), devices[d]) -
                                       sorted.begin());
    for (TPlace& place : places)
        place.Device = rank[place.Device];
    std::sort(places.begin(), places.end(), PlaceBefore);
    return places;
}

} // namespace

TCachedDigests::TCachedDigests(const QString& path, TDigestKind kind) : fKind(kind)
{
    fStartNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    if (path.isEmpty())
        return;
    fCache = std::make_unique<TDigestCache>(path);
    if (!fCache->Open())
        fCache.reset();
}

TCachedDigests::~TCachedDigests()
{
    if (fWriter.joinable()) {
        {
            std::lock_guard guard(fPartLock);
            fEnding = true;
        }
        fPartWake.notify_one();
        fWriter.join();
    }
}

std::vector<bool> TCachedDigests::Apply(const std::vector<PDuplicateFile>& files,
                                        std::vector<quint32>* samples)
{
    std::vector<bool> found(files.size(), false);
    if (!fCache || files.empty())
        return found;
    if (samples)
        samples->assign(files.size(), 0);
    // The files in the table's order, asked for a part at a time: only one part's keys are
    // held at once, and the parts read the table from front to back.
    const std::vector<TPlace> order = TableOrder(files, [](size_t) { return true; });
    std::vector<TDigestKey> keys;
    std::vector<quint32> asked; // the file of each key
    keys.reserve(std::min(files.size(), kKeysAtOnce));
    asked.reserve(keys.capacity());
    bool read = true;
    for (size_t begin = 0; read && begin < order.size(); begin += kKeysAtOnce) {
        keys.clear();
        asked.clear();
        const size_t end = std::min(order.size(), begin + kKeysAtOnce);
        for (size_t k = begin; k < end; ++k) {
            TDigestKey key;
            if (!fKeys.KeyOf(*files[order[k].File], &key))
                continue;
            keys.push_back(key);
            asked.push_back(order[k].File);
        }
        read = fCache->Lookup(
            fKind, keys,
            [&](size_t k, const TDigestBytes& digest, quint32 sample) {
                const size_t i = asked[k];
                std::memcpy(files[i]->Digest, digest.data(), 16);
                files[i]->HasDigest = true;
                found[i] = true;
                if (samples)
                    (*samples)[i] = sample;
            },
            files.size());
        // Hits not seen today are marked as seen now, not all at the end.
        fCache->Flush();
    }
    if (!read) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (found[i]) {
                files[i]->HasDigest = false;
            }
        }
        found.assign(files.size(), false);
    }
    return found;
}

bool TCachedDigests::WorthKeeping(const TDuplicateFile& file) const
{
    const qint64 settled = fStartNs - kRacyNs;
    return file.HasDigest && file.ChangeNs < settled && file.LastNs < settled;
}

void TCachedDigests::BeginParts(const std::vector<PDuplicateFile>& files,
                                const std::vector<quint32>* samples, const std::atomic<int>& stop)
{
    if (!fCache || fWriter.joinable())
        return;
    fFiles = &files;
    fSamples = samples;
    fStop = &stop;
    fPartSize = kPartDigests;
    // Tests make a signal come at a known point: "N" or "N:SIGNAL" writes parts of N digests
    // and, once the first is written, sends SIGNAL (SIGKILL by default) to this process.
    const QStringList test =
        qEnvironmentVariable("TWINSCOUT_TEST_SIGNAL_AFTER_DIGESTS").split(QLatin1Char(':'));
    const int digests = test.first().toInt();
    if (digests > 0) {
        fPartSize = size_t(digests);
        fSignalAfterPart = test.size() > 1 ? test.at(1).toInt() : SIGKILL;
    }
    fWriter = std::thread([this] { WriteParts(); });
}

void TCachedDigests::Made(PDuplicateFile file)
{
    std::unique_lock lock(fPartLock);
    fMade.push_back(file);
    if (fMade.size() < fPartSize)
        return;
    fPartWake.notify_one();
    // Under a test's signal, no digest is made after a full part until the signal was sent.
    fSignalSent.wait(lock, [this] { return fSignalAfterPart == 0; });
}

void TCachedDigests::WriteParts()
{
    std::vector<PDuplicateFile> part;
    std::unique_lock lock(fPartLock);
    for (;;) {
        fPartWake.wait_for(lock, kPartInterval,
                           [this] { return fEnding || fMade.size() >= fPartSize; });
        part.clear();
        part.swap(fMade);
        const bool ending = fEnding;
        lock.unlock();
        WritePart(part);
        lock.lock();
        if (fSignalAfterPart > 0 && !part.empty()) {
            std::raise(std::exchange(fSignalAfterPart, 0));
            // A signal that does not end the process is to stop the search: no further digest
            // is reported (Made waits for this lock) until it has.
            for (int waited = 0; fStop->load() == 0 && waited < 1000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fSignalSent.notify_all();
        }
        if (ending && fMade.empty())
            return;
    }
}

void TCachedDigests::WritePart(const std::vector<PDuplicateFile>& part)
{
    if (part.empty())
        return;
    const std::vector<PDuplicateFile>& files = *fFiles;
    if (fByRecord.empty()) {
        // Made reports records; their places in the list are found through their addresses.
        // Made once the first digest comes: a search that takes all from the cache needs none.
        fByRecord.resize(files.size());
        for (size_t i = 0; i < files.size(); ++i)
            fByRecord[i] = quint32(i);
        std::sort(fByRecord.begin(), fByRecord.end(),
                  [&files](quint32 a, quint32 b) { return files[a] < files[b]; });
        fWritten.assign(files.size(), false);
    }
    for (const PDuplicateFile file : part) {
        const auto at = std::lower_bound(
            fByRecord.begin(), fByRecord.end(), file,
            [&files](quint32 index, PDuplicateFile wanted) { return files[index] < wanted; });
        if (at == fByRecord.end() || files[*at] != file || fWritten[*at] || !WorthKeeping(*file))
            continue;
        TDigestKey key;
        if (!fKeys.KeyOf(*file, &key))
            continue;
        TDigestBytes digest;
        std::memcpy(digest.data(), file->Digest, 16);
        fCache->Remember(fKind, key, digest, fSamples ? (*fSamples)[*at] : 0);
        fWritten[*at] = true;
    }
    fCache->Flush();
}

void TCachedDigests::Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found,
                           const std::vector<quint32>* samples)
{
    if (!fCache)
        return;
    if (fWriter.joinable()) {
        {
            std::lock_guard guard(fPartLock);
            fEnding = true;
        }
        fPartWake.notify_one();
        fWriter.join();
    }
    auto worthKeeping = [&](size_t i) {
        return !found[i] && (fWritten.empty() || !fWritten[i]) && WorthKeeping(*files[i]);
    };
    // Written a part at a time in the table's order, so that only one part is held at once.
    size_t remembered = 0;
    for (const TPlace& place : TableOrder(files, worthKeeping)) {
        const TDuplicateFile& file = *files[place.File];
        TDigestKey key;
        if (!fKeys.KeyOf(file, &key))
            continue;
        TDigestBytes digest;
        std::memcpy(digest.data(), file.Digest, 16);
        fCache->Remember(fKind, key, digest, samples ? (*samples)[place.File] : 0);
        if (++remembered % kKeysAtOnce == 0)
            fCache->Flush();
    }
    fCache->Commit();
}
