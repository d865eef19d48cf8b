#pragma once

#include "search/ScanCounters.h"

#include <QString>

// What the wait dialog reads from a running search at one moment.
struct TScanProgressView
{
    int Stage = ssNone;
    qint64 StageMs = 0; // how long the stage has run
    qint64 FilesListed = 0;
    qint64 FilesToRead = 0;
    qint64 BytesToRead = 0;
    qint64 FilesRead = 0;
    qint64 BytesRead = 0;
};

TScanProgressView ScanProgressView(const TScanCounters& counters);

// The stage and how far it got, in the user's language: "Reading contents: 12 of 300 files,
// 1.50 MB of 40.00 MB, about 2 minutes left". Empty when no search runs.
QString ScanProgressText(const TScanProgressView& view);

// Seconds until `done` reaches `total` at the pace so far; -1 while that pace says little yet
// (under 3 seconds or under 5% done), so that the estimate does not jump about.
qint64 SecondsLeft(qint64 elapsedMs, qint64 done, qint64 total);
