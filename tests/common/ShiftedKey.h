#pragma once

#include "search/DigestCache.h"

#include <QList>
#include <utility>

// `key` with each field of `by` added: a key that differs from it in the fields `by` sets.
inline TDigestKey Shifted(TDigestKey key, const TDigestKey& by)
{
    key.Device += by.Device;
    key.Inode += by.Inode;
    key.Size += by.Size;
    key.ModifiedNs += by.ModifiedNs;
    key.ChangedNs += by.ChangedNs;
    key.BornNs += by.BornNs;
    key.FileSystem += by.FileSystem;
    key.Mount += by.Mount;
    return key;
}

// Each field of a key alone, named, for Shifted: any one of them makes another file. Device,
// inode, file system and mount change when another disk or image reuses the numbers, or the
// same one is mounted again.
inline QList<std::pair<const char*, TDigestKey>> EachKeyField()
{
    return {{"size", {.Size = 1}},
            {"modification time", {.ModifiedNs = 1}},
            {"change time", {.ChangedNs = 1}},
            {"inode", {.Inode = 1}},
            {"device", {.Device = 1}},
            {"birth time", {.BornNs = 1}},
            {"file system", {.FileSystem = 1}},
            {"mount", {.Mount = 1}}};
}
