#include "CachedDigests.h"

#include <cstring>
#include <QDateTime>

namespace {

constexpr qint64 kRacyNs = 2'000'000'000;

TDigestKey KeyOf(const TDuplicateFile& file)
{
    return {file.Device(), file.Inode, file.FileSize, file.LastNs, file.ChangeNs};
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

std::vector<bool> TCachedDigests::Apply(const std::vector<PDuplicateFile>& files)
{
    std::vector<bool> found(files.size(), false);
    if (!fCache || files.empty())
        return found;
    std::vector<TDigestKey> keys;
    keys.reserve(files.size());
    for (const PDuplicateFile file : files)
        keys.push_back(KeyOf(*file));
    const bool read = fCache->Lookup(fKind, keys, [&](size_t i, const TDigestBytes& digest) {
        std::memcpy(files[i]->Digest, digest.data(), 16);
        files[i]->HasDigest = true;
        found[i] = true;
    });
    if (!read) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (found[i])
                files[i]->HasDigest = false;
        }
        found.assign(files.size(), false);
    }
    return found;
}

void TCachedDigests::Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found)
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
        if (!worthKeeping(i))
            continue;
        const TDuplicateFile& file = *files[i];
        TDigestBytes digest;
        std::memcpy(digest.data(), file.Digest, 16);
        fCache->Remember(fKind, KeyOf(file), digest);
    }
    fCache->Commit();
}
