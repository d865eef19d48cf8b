#pragma once

#include <QString>

// How a ticked file is replaced by its group's kept copy.
enum class TLinkKind
{
    Reflink,  // a file of its own that shares the kept copy's blocks
    HardLink, // the kept copy's inode under the file's name
    SymLink,  // a symbolic link to the kept copy's absolute path
};

// "reflink", "hardlink", "symlink": the words of the command line and the journal.
QString LinkKindName(TLinkKind kind);
bool ParseLinkKind(const QString& name, TLinkKind* kind);
