#include "CachedDigests.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <QDateTime>
#include <tuple>

namespace {

constexpr qint64 kRacyNs = 2'000'000'000;
// Keys held at once while the cache is read.
constexpr size_t kKeysAtOnce = 64 * 1024;

// The leading fields of a file's key, in the table's order (see KeyBefore).
auto RecordOrder(const TDuplicateFile& file)
{
    return std::tuple(static_cast<qint64>(file.Device()), static_cast<qint64>(file.Inode),
                      file.FileSize, file.LastNs, file.ChangeNs, file.CreateNs);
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

TCachedDigests::~TCachedDigests() = default;

std::vector<bool> TCachedDigests::Apply(const std::vector<PDuplicateFile>& files,
                                        std::vector<quint32>* samples)
{
    std::vector<bool> found(files.size(), false);
    if (!fCache || files.empty())
        return found;
    if (samples)
        samples->assign(files.size(), 0);
    // The files in the table's order as far as their records tell it (a file is listed once,
    // so these fields already set it apart), asked for a part at a time: only one part's keys
    // are held at once, and the parts read the table from front to back.
    std::vector<quint32> order(files.size());
    std::iota(order.begin(), order.end(), quint32{0});
    std::sort(order.begin(), order.end(), [&files](quint32 a, quint32 b) {
        return RecordOrder(*files[a]) < RecordOrder(*files[b]);
    });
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
            if (!fKeys.KeyOf(*files[order[k]], &key))
                continue;
            keys.push_back(key);
            asked.push_back(order[k]);
        }
        read = fCache->Lookup(
            fKind, keys,
            [&](size_t k, const TDigestBytes& digest, quint32 sample) {
                const size_t i = asked[k];
                std::memcpy(files[i]->Digest, digest.data(), 16);
                files[i]->HasDigest = true;
                files[i]->CachedDigest = true;
                found[i] = true;
                if (samples)
                    (*samples)[i] = sample;
            },
            files.size());
    }
    if (!read) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (found[i]) {
                files[i]->HasDigest = false;
                files[i]->CachedDigest = false;
            }
        }
        found.assign(files.size(), false);
    }
    return found;
}

void TCachedDigests::Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found,
                           const std::vector<quint32>* samples)
{
    if (!fCache)
        return;
    const qint64 settled = fStartNs - kRacyNs;
    auto worthKeeping = [&](size_t i) {
        const TDuplicateFile& file = *files[i];
        return !found[i] && file.HasDigest && file.ChangeNs < settled && file.LastNs < settled;
    };
    // Counted first: growing the list as it fills would briefly need half as much again.
    size_t count = 0;
    for (size_t i = 0; i < files.size(); ++i)
        count += worthKeeping(i) ? 1u : 0u;
    fCache->Reserve(count);
    for (size_t i = 0; i < files.size(); ++i) {
        TDigestKey key;
        if (!worthKeeping(i) || !fKeys.KeyOf(*files[i], &key))
            continue;
        TDigestBytes digest;
        std::memcpy(digest.data(), files[i]->Digest, 16);
        fCache->Remember(fKind, key, digest, samples ? (*samples)[i] : 0);
    }
    fCache->Commit();
}
