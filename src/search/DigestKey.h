#pragma once

#include "DigestCache.h"
#include "DuplicateFile.h"

#include <optional>
#include <QHash>
#include <QString>

// What tells one mounted file system from another.
struct TMountIdentity
{
    quint64 FileSystem = 0; // statfs's id: differs from disk to disk, image to image
    quint64 Mount = 0;      // the mount's id: a new one for every mount where the kernel can
};

// The mount that the open file or folder `fd` lies on, and the device and inode of `fd`
// itself; false when the system cannot tell.
bool MountIdentityOf(int fd, TMountIdentity* mount, quint64* device, quint64* inode);

// The cache key of the file at `path` as a search makes it; false when it cannot be examined.
// For tools and tests that look into the cache.
bool DigestKeyOfPath(const QString& path, TDigestKey* key);

// The cache keys of a search's files. File system and mount are asked once per device, of the
// first folder met on it: while any mount of a file system stays, it cannot have been changed
// elsewhere, and once all are gone, every new one has a new id. A file mounted over its own
// name is asked itself.
class TDigestKeys
{
public:
    // False when the file's folder is no longer the one the walk listed or cannot be asked:
    // the file is then neither looked up nor stored.
    bool KeyOf(const TDuplicateFile& file, TDigestKey* key);

private:
    std::optional<TMountIdentity> DeviceMount(const TFolderEntry& folder);

    QHash<quint64, std::optional<TMountIdentity>> fDevices;
    // The device asked last: files mostly come device by device.
    quint64 fLastDevice = 0;
    std::optional<TMountIdentity> fLastMount;
};
