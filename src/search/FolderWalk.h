#pragma once

#include "DuplicateFile.h"
#include "FileRecordStore.h"
#include "FolderRules.h"
#include "NameMatch.h"
#include "SkippedPaths.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <QStringList>
#include <vector>

// Walks folders on several threads with the outcome of a single depth-first walk: the files
// come out in the order one thread would list them (each folder's entries in listing order,
// a subfolder's files where the subfolder stands), and a folder's completion is reported in
// that order too, with the number of files collected up to it. Symbolic links are neither
// followed nor listed.
class TFolderWalk
{
public:
    struct TRequest
    {
        QStringList Roots;
        // The user's own exclusions: a chosen folder in one of them is not searched.
        QStringList ExcludedFolders;
        // The system's and the program's folders: left out below a chosen folder, but searched
        // when the chosen folder lies in one of them.
        QStringList DefaultExcludedFolders;
        // False when the caller's lists are complete and the system folder is not among them.
        bool SkipSystemFolder = true;
        QStringList IncludeNames;
        QStringList ExcludeNames;
        qint64 BeginSize = 0;
        qint64 EndSize = -1;
        // Records empty files whatever the size range, for comparing what folders hold.
        bool KeepEmptyFiles = false;
        int Threads = 1;
        // How many folders may stay open for reading their files afterwards.
        size_t OpenFolderLimit = 0;
        // Receives what could not be looked at; may be null.
        TSkippedPaths* Skipped = nullptr;
        // Counts every file as it is listed, in any order; may be null.
        std::atomic<qint64>* Listed = nullptr;
    };

    TFolderWalk(const TRequest& request, const std::atomic<int>& stop);
    ~TFolderWalk();
    TFolderWalk(const TFolderWalk&) = delete;
    TFolderWalk& operator=(const TFolderWalk&) = delete;

    // Walks everything; `folderDone` runs for each entered folder, in walk order, on one
    // thread at a time. Records go into `store`; `files` receives them in walk order.
    void Run(TFileRecordStore& store, std::vector<PDuplicateFile>& files,
             const std::function<void(size_t collected)>& folderDone);

    // Folders left open for the digest step (see OpenFolderLimit).
    std::vector<TFolderEntry*> OpenFolders;

private:
    struct TNode;
    // A subfolder, or files whose records lie one after another in the store: a folder's
    // files mostly make one run, so a listed folder waiting for its turn holds little.
    struct TItem
    {
        PDuplicateFile Files = nullptr;
        size_t Count = 0;
        TNode* Folder = nullptr;

        PDuplicateFile File(size_t i) const;
        bool Extends(PDuplicateFile file) const;
    };
    struct TNode
    {
        QString Path; // as the walk reached it
        std::vector<TItem> Items;
        bool Root = false;
        bool Defaults = true; // the default exclusions apply below this folder
        TNode* Parent = nullptr;
        TFolderEntry* Entry = nullptr; // set once the folder is open
        // 0 waiting, 1 listed, 2 never entered (the walk was stopped first)
        std::atomic<int> State{0};
    };
    struct TCursor
    {
        TNode* Node;
        size_t Next;
    };

    void Walker(TFileRecordStore& store);
    void ScanFolder(TNode& node, TFileRecordStore& store, std::vector<TNode*>& children);
    bool IsFileRejected(qint64 size, const char* name) const;
    bool IsEntered(const QString& path, bool withDefaults) const;
    bool IsExcludedFolder(const TNode& node, const struct stat& folder) const;
    void AddRoot(const QString& root, const TMountTable& mounts);
    TNode* NewNode(const QString& path);
    int OpenFolder(const TNode& node, const QByteArray& native) const;
    // Adds `listed` files to the live count and starts it again.
    void TellListed(size_t& listed) const;
    static constexpr size_t kListedBatch = 256;
    void Skip(TSkipReason reason, const QString& path, int error = 0,
              const QString& detail = QString()) const;
    void Advance(bool wait);
    bool Stopped() const { return fStop.load(std::memory_order_seq_cst) > 0; }

    TRequest fRequest;
    const std::atomic<int>& fStop;
    TExcludedFolders fExcluded;
    TExcludedFolders fDefaults;
    TFolderSkipRules fSkip;
    TNamePatterns fInclude;
    TNamePatterns fExclude;

    std::mutex fLock; // guards the pending stack, the nodes and the open folders
    std::condition_variable fChanged;
    std::deque<TNode> fNodes;
    std::vector<TNode*> fPending;
    int fActive = 0;

    std::mutex fAdvanceLock; // one thread at a time reports and orders
    std::vector<TNode*> fRoots;
    size_t fNextRoot = 0;
    std::vector<TCursor> fCursor;
    std::vector<PDuplicateFile>* fFiles = nullptr;
    const std::function<void(size_t)>* fFolderDone = nullptr;
};
