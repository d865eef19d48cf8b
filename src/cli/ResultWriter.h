#pragma once

#include "ScanOptions.h"
#include "search/DuplicateFile.h"

#include <cstdio>
#include <QSet>

struct TScanStats
{
    qint64 FilesSeen = 0;
    qint64 Candidates = 0;
    qint64 Groups = 0;
    qint64 Duplicates = 0;  // files beyond the first of each group
    qint64 WastedBytes = 0; // bytes those files take
    double Seconds = 0;
    bool Incomplete = false;
    qint64 FilesRead = 0; // candidates whose content was read, not taken from the cache
    // What the search could not look at (see TSkipReason).
    qint64 SkippedFolders = 0;
    qint64 SkippedFiles = 0;
    qint64 SkippedNames = 0;
    qint64 SkippedPaths = 0;
    // What replacing the ticked files by links did, when it ran.
    bool LinkRan = false;
    qint64 Linked = 0;
    qint64 LinkRefused = 0;
    qint64 BytesFreed = 0;
    // A picture search: pictures are listed with their pixel size and fingerprint, and the
    // candidates that could be decoded and those that could not are counted.
    bool Pictures = false;
    qint64 PicturesDecoded = 0;
    qint64 PicturesFromCache = 0;
    qint64 PicturesUndecodable = 0;
};

struct TFolderComparison;

TScanStats SummarizeGroups(const TDuplicateResult& groups);

// Writes the groups in the engine's order; with `toRemove`, each file says whether it is ticked
// for removal. False when the output could not be written.
bool WriteResult(FILE* out, TOutputFormat format, const TDuplicateResult& groups,
                 const TScanStats& stats, const QSet<PDuplicateFile>* toRemove = nullptr);

// Writes equal folders and folders inside others, text or JSON. False when the output could
// not be written.
bool WriteFolderResult(FILE* out, TOutputFormat format, const TFolderComparison& comparison,
                       const TScanStats& stats);
