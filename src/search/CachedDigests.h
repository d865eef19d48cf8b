#pragma once

#include "DigestCache.h"
#include "DuplicateFile.h"

#include <memory>
#include <QString>
#include <vector>

// The digest cache as one search uses it: digests of unchanged files are taken from it before
// anything is read, and the digests made by the search go into it at the end.
class TCachedDigests
{
public:
    // `path` empty: no cache, and every call does nothing.
    TCachedDigests(const QString& path, TDigestKind kind);
    ~TCachedDigests();

    bool Enabled() const { return fCache != nullptr; }
    // Gives the files found in the cache their digests; returns which ones were found (all
    // false without a cache).
    std::vector<bool> Apply(const std::vector<PDuplicateFile>& files);
    // Stores the digests this search made. A file changed in the last two seconds before the
    // digests were begun is left out: a change within the file system's clock step would
    // leave its key as it was.
    void Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found);

private:
    std::unique_ptr<TDigestCache> fCache;
    TDigestKind fKind;
    qint64 fStartNs = 0;
};
