#pragma once

#include <QString>

// Moves a file or folder into the freedesktop.org trash: the home trash when it lies on the
// same file system, else the trash of its own mount. Never deletes instead: when no trash can
// take the item it stays where it is and `error` says why.
bool MoveToTrash(const QString& path, QString* error = nullptr);
