#pragma once

#include "RemovalSummary.h"

#include <atomic>
#include <QString>

class TOperationLog;

struct TUndoResult
{
    int Restored = 0;
    TRemovalSummary Summary; // the records left as they are, and why
};

// Turns each link a run's journal lists back into a file of its own that holds the content
// and the replaced file's owner, mode, times and extended attributes, but only where the path
// still holds the link the run made, unchanged. The journal goes once every record is undone.
TUndoResult UndoLinks(const QString& journal, TOperationLog* log,
                      const std::atomic<bool>* canceled = nullptr);
