#pragma once

#include "search/md5/Md5Lanes.h"

#include <functional>
#include <memory>
#include <vector>

// Digests whole files several at once in the lanes of a TMd5Lanes, reading each in chunks.
// While files are waiting, every lane that finishes takes the next one, so the lanes stay
// busy whatever the files' sizes.
class TLaneFileDigester
{
public:
    struct TJob
    {
        int Fd = -1;         // open for reading; closed by the digester
        void* Tag = nullptr; // handed back with the result
    };
    // Gives the next file, or false when there is none for now.
    using TNext = std::function<bool(TJob& job)>;
    // A file's result: its digest, or ok false when it could not be read (then digest is
    // not set).
    using TDone = std::function<void(void* tag, bool ok, const quint8 digest[16])>;

    // Asked between chunks; true ends every open file with ok false.
    using TStopped = std::function<bool()>;

    explicit TLaneFileDigester(TMd5Kernel kernel = BestMd5Kernel());
    // Runs until `next` has no file left and every lane has finished.
    void Run(const TNext& next, const TDone& done, const TStopped& stopped = {});

private:
    TMd5Lanes fLanes;
    std::unique_ptr<char[]> fBuffers; // one chunk per lane
};
