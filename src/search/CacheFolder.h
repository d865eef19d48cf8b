#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// The digest cache's folder, held open by descriptor so that what is checked in it is what is
// used. Links on the way to it are followed only where IsTrustedLink trusts them (the user's own
// ~/.cache may well be one); entries in it are never followed.
class TCacheFolder
{
public:
    TCacheFolder() = default;
    ~TCacheFolder();
    TCacheFolder(const TCacheFolder&) = delete;
    TCacheFolder& operator=(const TCacheFolder&) = delete;

    // Opens `folder`, making it (for the user alone) where it is missing. Empty on success,
    // else why not.
    QString Open(const QString& folder);
    void Close();
    bool IsOpen() const { return fFd >= 0; }
    // The folder's path as the kernel resolved it, without links: what SQLite is given.
    const QString& RealPath() const { return fRealPath; }
    bool Writable() const;

    // What stands in the place of `name` when it is not a regular file ("a symbolic link",
    // "a FIFO", ...); empty for a regular file or nothing.
    QString Foreign(const QString& name) const;
    bool Exists(const QString& name) const;
    // The size of `name` when it is a regular file, else 0.
    qint64 Size(const QString& name) const;
    // Makes `name` a regular file of ours if it is missing and tells its identity; false when
    // the place holds something else (`why` says what).
    bool Prepare(const QString& name, dev_t* device, ino_t* inode, QString* why) const;
    // Whether `name` is still the regular file Prepare saw, and the folder still lies at
    // RealPath.
    bool StillHolds(const QString& name, dev_t device, ino_t inode) const;
    // Renames inside the folder; false with errno set.
    bool Rename(const QString& from, const QString& to) const;

private:
    int fFd = -1;
    QString fRealPath;
};
