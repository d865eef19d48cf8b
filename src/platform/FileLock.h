#pragma once

#include <chrono>
#include <QSet>
#include <QtGlobal>

// Linux has no share modes: a file counts as in use while another open file holds an advisory
// lock on it, taken with flock or fcntl.
bool IsLockedByOthers(int fd);

// The files that held a lock when /proc/locks was last read. Checking a snapshot costs no
// system call, which matters when hundreds of thousands of small files are read; it is read
// again once it is older than a tenth of a second. Files are matched by inode alone: on btrfs
// the device /proc/locks names is not the one stat reports, and a rare false match only keeps
// a file out of the groups.
class TLockedFiles
{
public:
    bool IsLocked(quint64 inode);

private:
    void Refresh();

    QSet<quint64> fLocked;
    std::chrono::steady_clock::time_point fReadAt{};
    bool fRead = false;
    bool fKnown = false; // the list could be read
};
