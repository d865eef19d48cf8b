#pragma once

#include "DuplicateFile.h"

// A folder opened again the way the scan reached it: its chosen folder by the path the user
// gave, every folder below by name from the one above, never through a symbolic link, and each
// one compared with the device and inode the scan saw. So no link or folder swapped in since
// the scan can lead a removal elsewhere, and paths of any length work.
struct TScannedFolder
{
    int Fd = -1;          // O_PATH descriptor of the folder, -1 on failure
    int Error = 0;        // errno of the failed step
    bool Changed = false; // a folder on the way is not the one the scan listed

    TScannedFolder() = default;
    TScannedFolder(TScannedFolder&& other) noexcept;
    TScannedFolder& operator=(TScannedFolder&& other) noexcept;
    TScannedFolder(const TScannedFolder&) = delete;
    TScannedFolder& operator=(const TScannedFolder&) = delete;
    ~TScannedFolder();
};

TScannedFolder OpenScannedFolder(const TFolderEntry& folder);

// Whether the descriptor is the folder or file of that identity; an unknown identity (0, 0)
// matches any.
bool SameIdentity(int fd, quint64 device, quint64 inode);
