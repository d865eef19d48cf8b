#pragma once

#include <QByteArray>
#include <sys/types.h>

// A new file made beside `name` in an open folder under a temporary name, then put in its
// place by one rename. At every moment the name holds either the old file or the finished new
// one. The temporary name is removed again unless the replacement was committed.
class TFileReplacement
{
public:
    enum TCommit
    {
        rcDone,
        rcRaced,  // the name no longer held the file it was checked to hold; nothing changed
        rcFailed, // the system refused; nothing changed
    };

    TFileReplacement(int folderFd, QByteArray name);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // An empty regular file only we may read yet, open for writing; -1 with errno on failure.
    // The caller closes it.
    int CreateFile();
    // A hard link to the open file `fd`, so the exact inode that was checked is linked.
    bool CreateHardLink(int fd);
    bool CreateSymLink(const QByteArray& target);
    const QByteArray& TempName() const { return fTemp; }

    // Puts the new file in place of the name, but only while the name still holds the file of
    // `device` and `inode`: both change places in one step, and what left the name is checked
    // and, when it was something else, swapped back. `error` gets errno on rcFailed.
    TCommit Commit(dev_t device, ino_t inode, int* error);

private:
    // Runs `make` with fresh temporary names until one is free.
    template <typename TMake> bool MakeTemp(TMake make);

    int fFolderFd;
    QByteArray fName;
    QByteArray fTemp;
    bool fCommitted = false;
};
