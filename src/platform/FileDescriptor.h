#pragma once

#include <QByteArray>
#include <QStringBuilder>
#include <unistd.h>

// Closes a descriptor however the caller leaves (and with it any lock taken on it).
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd = -1) : fFd(fd) {}
    ~TFileDescriptor()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return fFd; }
    // Closes now: a write error may first show when the file is closed.
    bool Close()
    {
        const int result = ::close(fFd);
        fFd = -1;
        return result == 0;
    }

private:
    int fFd;
};

// A path by which the kernel reaches what `fd` holds open, for interfaces that take paths only.
inline QByteArray DescriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}
