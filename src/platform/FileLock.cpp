#include "FileLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <QByteArray>
#include <QList>
#include <sys/file.h>
#include <unistd.h>

bool IsLockedByOthers(int fd)
{
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    flock(fd, LOCK_UN);
    return false;
}

bool TLockedFiles::IsLocked(quint64 inode)
{
    const auto now = std::chrono::steady_clock::now();
    if (!fRead || now - fReadAt > std::chrono::milliseconds(100)) {
        Refresh();
        fReadAt = now;
        fRead = true;
    }
    return !fKnown || (!fLocked.isEmpty() && fLocked.contains(inode));
}

void TLockedFiles::Refresh()
{
    fLocked.clear();
    FILE* file = fopen("/proc/locks", "re");
    // Without the list (no /proc, no descriptor left) every file is asked about.
    fKnown = file != nullptr;
    if (!file)
        return;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiting requests carry "->".
    const qint64 ownPid = getpid();
    char line[512];
    while (fgets(line, sizeof line, file)) {
        const QList<QByteArray> fields = QByteArray(line).simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) == "->")
            continue;
        const QByteArray& kind = fields.at(1);
        if (kind != "FLOCK" && kind != "POSIX" && kind != "OFDLCK")
            continue;
        // Process-wide record locks of this process are its digest cache's (the program locks
        // with flock): matched by inode alone, they would keep an unrelated file of another
        // file system unread.
        if (kind == "POSIX" && fields.at(4).toLongLong() == ownPid)
            continue;
        const QList<QByteArray> id = fields.at(5).split(':');
        if (id.size() != 3)
            continue;
        bool ok = false;
        const auto inode = id.at(2).toULongLong(&ok);
        if (ok)
            fLocked.insert(inode);
    }
    fclose(file);
}
