#pragma once

#include <atomic>
#include <chrono>
#include <QtGlobal>

// Where a running search is, kept beside the progress messages: the walk's messages only move
// when a folder is done in walk order, so a huge folder or a slow subtree would freeze them.
enum TScanStage : int
{
    ssNone,
    ssListing,        // walking the folders
    ssComparingSizes, // dropping the files whose size no other file has
    ssReading,        // reading contents for the digests
    ssGrouping,
};

// Written by the search thread, read by the window's timer; every field stands on its own.
struct TScanCounters
{
    void Enter(TScanStage stage)
    {
        StageStartMs = NowMs();
        Stage = stage;
    }
    // How long the current stage has run.
    qint64 StageMs() const { return NowMs() - StageStartMs; }

    static qint64 NowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<int> Stage{ssNone};
    std::atomic<qint64> StageStartMs{0};
    std::atomic<qint64> FilesListed{0};
    // The candidates the reading step takes on, and how far it got.
    std::atomic<qint64> FilesToRead{0};
    std::atomic<qint64> BytesToRead{0};
    std::atomic<qint64> FilesRead{0};
    std::atomic<qint64> BytesRead{0};
    // The candidates whose content was read; those with a digest from the cache are not.
    std::atomic<qint64> ContentsRead{0};
    // In a picture search: the candidates that are pictures (fingerprinted now or taken from
    // the cache), those of them taken from the cache, and those that could be read but were
    // no picture after all.
    std::atomic<qint64> PicturesDecoded{0};
    std::atomic<qint64> PicturesFromCache{0};
    std::atomic<qint64> PicturesUndecodable{0};
};
