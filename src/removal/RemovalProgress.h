#pragma once

#include <QtGlobal>

// Sent by a removal job to its window; the code is in lParam, the datum in wParam.
constexpr quint32 WM_REMOVAL_PROGRESS = 0x0494;

enum TRemovalCode : qintptr
{
    rpJobStart = 0,
    rpJobEnd = 1,
    rpBackupStart = 11,  // files + 2
    rpBackupFile = 12,   // the row
    rpBackupEnd = 13,    // files
    rpBackupFailed = 14, // 0; the text rides with the message
    rpDeleteStart = 21,  // files
    rpDeleteFile = 22,   // 0
    rpDeleteDone = 23,   // 0
    rpDeleteEnd = 24,    // succeeded mod 65536 * 65536 + failed mod 65536
    rpDeleteFailed = 25, // the row; the reason rides with the message; answer 0, 1 or 2
    // Right before rpDeleteEnd when a file stayed: the job's TRemovalSummary, valid while the
    // window handles it.
    rpDeleteSummary = 26,
};

// Answers to rpDeleteFailed.
enum TDeleteErrorAnswer : qintptr
{
    deContinue = 0,
    deStop = 1,
    deContinueSilently = 2,
};

constexpr quintptr PackDeleteCounts(int succeeded, int failed)
{
    return (static_cast<quintptr>(succeeded) % 65536) * 65536 +
           static_cast<quintptr>(failed) % 65536;
}
