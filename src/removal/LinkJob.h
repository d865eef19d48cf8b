#pragma once

#include "DeletionJob.h"
#include "LinkJournal.h"
#include "LinkKind.h"
#include "RemovalSummary.h"

#include <atomic>
#include <functional>
#include <QSet>

class TScannedFile;

struct TLinkSettings
{
    TLinkKind Kind = TLinkKind::Reflink;
    // Where the run's journal goes (see TLinkJournal::FolderIn).
    QString JournalFolder;
    QStringList ProtectedFolders = {};
};

// Replaces each ticked file by a link to its group's kept copy, run on its own thread, after
// the same checks as a removal. It reports to the window as the deletion job does
// (WM_REMOVAL_PROGRESS, the delete codes) and writes a journal that an undo reads.
class TLinkJob
{
public:
    TLinkJob(TCheckedFiles files, TKeptCopies kept, TMessagePort window, TLinkSettings settings,
             const std::atomic<bool>& canceled, TOperationLog* log);

    void LinkJob();

    int Linked = 0;
    int Refused = 0;
    // Names of the kept copy already: nothing to do, so neither linked nor refused.
    int AlreadyLinked = 0;
    // What the replaced files took alone; for reflinks, the bytes they now share.
    qint64 BytesFreed = 0;
    const TRemovalSummary& Summary() const { return fSummary; }
    // Empty when nothing was replaced.
    QString JournalPath() const { return fJournal.FilePath(); }
    // Runs on the job's thread right before the link is made, once the file and its kept copy
    // are checked; lets tests change the tree at that point.
    std::function<void(const QString& path)> FBeforeReplace;

private:
    qintptr Send(qintptr code, quintptr datum, const QString& text = {}, qint64 value = 0);
    bool ReplaceFile(const TDuplicateFile& file, TScannedFile& kept, int group, TRefusal* refusal,
                     qint64* freed);

    TCheckedFiles fFiles;
    TKeptCopies fKept;
    TMessagePort fWindow;
    TLinkSettings fSettings;
    const std::atomic<bool>& FCanceled;
    TOperationLog* fLog;
    TLinkJournal fJournal;
    TRemovalSummary fSummary;
    QSet<const TDuplicateFile*> fProtected;
};

// Whether files in the folder can share blocks with `source`: tried on an unnamed file there,
// which leaves no trace.
bool ReflinkWorks(const QString& folder, const QString& source);
