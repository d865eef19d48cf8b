#pragma once

#include <QtGlobal>
#include <sys/stat.h>

// A file's birth time from a statx answer, in nanoseconds since 1970, or its modification time
// where the file system keeps none: some claim a birth time of 0 for that.
inline qint64 BirthOrModifiedNs(const struct statx& info)
{
    const auto ns = [](const statx_timestamp& time) {
        return static_cast<qint64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    const bool hasBirth = (info.stx_mask & STATX_BTIME) &&
                          (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0);
    return hasBirth ? ns(info.stx_btime) : ns(info.stx_mtime);
}
