#include "CachedDigests.h"

#include <cstring>
#include <QDateTime>

namespace {

constexpr qint64 kRacyNs = 2'000'000'000;

TDigestKey KeyOf(const TDuplicateFile& file)
{
    return {file.Dev, file.Inode, file.FileSize, file.LastNs, file.ChangeNs};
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
    for (size_t i = 0; i < files.size(); ++i) {
        const TDuplicateFile& file = *files[i];
        if (found[i] || !file.HasDigest || file.ChangeNs >= settled || file.LastNs >= settled)
            continue;
        TDigestBytes digest;
        std::memcpy(digest.data(), file.Digest, 16);
        fCache->Remember(fKind, KeyOf(file), digest);
    }
    fCache->Commit();
}
