#pragma once

#include "DigestCache.h"
#include "DigestKey.h"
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
    // Gives the files found in the cache their digests and marks them as taken from it;
    // returns which ones were found (all false without a cache). `samples`, when given,
    // receives the fingerprint stored with each digest found.
    std::vector<bool> Apply(const std::vector<PDuplicateFile>& files,
                            std::vector<quint32>* samples = nullptr);
    // Stores the digests this search made, each with its entry of `samples` when given. A file
    // changed in the last two seconds before the digests were begun is left out: a change
    // within the file system's clock step would leave its key as it was.
    void Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found,
               const std::vector<quint32>* samples = nullptr);

private:
    std::unique_ptr<TDigestCache> fCache;
    TDigestKind fKind;
    qint64 fStartNs = 0;
    TDigestKeys fKeys;
};
