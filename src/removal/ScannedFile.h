#pragma once

#include "search/DuplicateFile.h"
#include "search/ScannedFolder.h"

#include <QString>

// What a file of the scan turned out to be when it was opened again.
enum TScanFileState
{
    sfSame,    // the file the scan found: same device, inode, size, modification and change time
    sfGone,    // nothing at its name any more
    sfChanged, // something else is at its name
    sfFolderChanged, // a folder on its path is not the one scanned (moved, replaced, a link)
    sfInUse,         // another process holds a lock on it
    sfFailed,        // the system refused; Error says why
};

// A file of the scan opened again by descriptor from its chosen folder down, locked and compared
// with what the scan recorded. The lock lives as long as the object: shared for a copy that is
// kept, exclusive for one about to go, so that two removals at once never empty a group.
class TScannedFile
{
public:
    enum TLock
    {
        lkNone,
        lkShared,
        lkExclusive,
    };

    TScannedFile() = default;
    TScannedFile(const TDuplicateFile& file, TLock lock);
    TScannedFile(TScannedFile&& other) noexcept;
    TScannedFile& operator=(TScannedFile&& other) noexcept;
    TScannedFile(const TScannedFile&) = delete;
    TScannedFile& operator=(const TScannedFile&) = delete;
    ~TScannedFile();

    TScanFileState State() const { return fState; }
    int Error() const { return fError; }
    int Fd() const { return fFd; }
    int FolderFd() const { return fFolder.Fd; }
    const QByteArray& Name() const { return fName; }
    // The full path the scan found it at; empty for a file never opened.
    QString Path() const { return fFile ? fFile->FileName() : QString(); }
    // Whether its name in its folder still leads to the opened file; checked again right before
    // the file goes, since the name is what unlink and rename act on.
    bool NameStillLeadsHere() const;
    // Whether the opened file still has the size and times it had when it was opened.
    bool Unchanged() const;
    // Takes the present size and times as the file's own after a change this program made to
    // it on purpose (a new name for it moves its change time).
    void AcceptOwnChange();

private:
    TScanFileState Fail(TScanFileState state, int error = 0);

    const TDuplicateFile* fFile = nullptr;
    TScannedFolder fFolder;
    int fFd = -1;
    QByteArray fName;
    TScanFileState fState = sfFailed;
    int fError = 0;
    qint64 fSize = 0;
    qint64 fModified = 0;
    qint64 fChanged = 0;
};

// Whether two open files hold the same bytes, read from their starts.
bool SameContent(int first, int second, QString* reason = nullptr);
