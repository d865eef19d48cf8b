#pragma once

#include "DigestCache.h"
#include "DigestKey.h"
#include "DuplicateFile.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <QString>
#include <thread>
#include <vector>

// The digest cache as one search uses it: digests of unchanged files are taken from it before
// anything is read, and the digests made by the search go into it a part at a time while it
// runs, so that a search that is stopped or killed leaves what it read for the next one.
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
    // Starts writing what Made reports, a part every few seconds (or every so many digests),
    // on a thread of its own. The arguments must stay until Store, which ends the parts;
    // `stop` is the search's stop counter.
    void BeginParts(const std::vector<PDuplicateFile>& files, const std::vector<quint32>* samples,
                    const std::atomic<int>& stop);
    // The digest of `file`, one of the files given to BeginParts, is made; callable from any
    // thread, and only after the digest and its sample are in place.
    void Made(PDuplicateFile file);
    // Stores the digests this search made that no part held yet, each with its entry of
    // `samples` when given. A file changed in the last two seconds before the digests were
    // begun is left out: a change within the file system's clock step would leave its key as
    // it was.
    void Store(const std::vector<PDuplicateFile>& files, const std::vector<bool>& found,
               const std::vector<quint32>* samples = nullptr);

private:
    bool WorthKeeping(const TDuplicateFile& file) const;
    void WriteParts();
    void WritePart(const std::vector<PDuplicateFile>& part);

    std::unique_ptr<TDigestCache> fCache;
    TDigestKind fKind;
    qint64 fStartNs = 0;
    TDigestKeys fKeys;

    // The parts: filled by Made, emptied by the writer thread.
    const std::vector<PDuplicateFile>* fFiles = nullptr;
    const std::vector<quint32>* fSamples = nullptr;
    std::vector<quint32> fByRecord; // indexes into *fFiles, ordered by record address
    std::vector<bool> fWritten;     // by index; touched by the writer only while it runs
    std::mutex fPartLock;
    std::condition_variable fPartWake;
    std::condition_variable fSignalSent;
    std::vector<PDuplicateFile> fMade;
    size_t fPartSize = 0;
    bool fEnding = false;
    int fSignalAfterPart = 0; // see BeginParts
    const std::atomic<int>* fStop = nullptr;
    std::thread fWriter;
};
