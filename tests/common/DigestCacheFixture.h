/*
 * Shared data for digest cache tests: a fixed key, Digest and NumberedKey to build distinct
 * values, and LookupOne, which wraps the batch Lookup for one key. LookupOne aborts the run unless
 * exactly one answer comes back.
 */
#pragma once

#include "search/DigestCache.h"

#include <QtGlobal>
#include <vector>

// Keys and digests the digest cache's tests store, and a lookup of one key.
const TDigestKey kKey{2049,
                      131,
                      5000,
                      1'700'000'000'123'456'789,
                      1'700'000'100'987'654'321,
                      1'690'000'000'555'000'000,
                      0x5caab1ef5239edd3,
                      0x80000030};

inline TDigestBytes Digest(quint8 fill)
{
    TDigestBytes digest;
    // Example: fill 0x11 gives 0x11 in every byte except index 15, which becomes 0xEE.
    digest.fill(fill);
    digest[15] = static_cast<quint8>(~fill); // not one repeated byte, so order shows
    return digest;
}

inline TDigestKey NumberedKey(quint64 n)
{
    // Only the n-dependent fields vary between keys: n = 2 puts 1002, 6 and 2000 in them, and the
    // other five fields stay fixed.
    return {7, 1000 + n, static_cast<qint64>(n * 3), static_cast<qint64>(n) * 1000, 42, 41, 9, 3};
}

inline bool LookupOne(TDigestCache& cache, TDigestKind kind, const TDigestKey& key,
                      TDigestBytes* digest = nullptr, quint32* sample = nullptr)
{
    std::vector<TDigestBytes> digests;
    std::vector<bool> hits;
    cache.Lookup(kind, {key}, digests, hits);
    if (hits.size() != 1 || digests.size() != 1)
        qFatal("lookup answered for the wrong number of keys");
    if (digest)
        *digest = digests[0];
    if (sample)
        cache.Lookup(kind, {key},
                     [sample](size_t, const TDigestBytes&, quint32 stored) { *sample = stored; });
    return hits[0];
}
