#pragma once

#include <QByteArray>

// Why a folder could not be reached without trusting a link it should not; the caller words it
// in the user's language.
enum TNoFollowFault
{
    nfNone,
    nfSystem,        // Code: the errno of the step that failed
    nfUntrustedLink, // Link: the link that was refused
    nfTooManyLinks,  // more links on the way than the system itself would follow
};

struct TNoFollowError
{
    TNoFollowFault Fault = nfNone;
    int Code = 0;
    QByteArray Link; // the path by which the walk reached the refused link
};

// Symbolic links followed on one walk at most, as many as the kernel follows.
constexpr int kMaxFollowedLinks = 40;

// Whether the link `name` in the open folder `folderFd` may be followed: the link belongs to
// root or to us, and so does its folder, which nobody else may write to. Anyone else could
// point it wherever they like between our checks and our writes.
bool IsTrustedLink(int folderFd, const QByteArray& name);

// Opens the folder `absoluteFolder` (O_PATH) by walking down from "/" one component at a time,
// never following a link that IsTrustedLink refuses; with `create`, missing folders are made
// as mkdir makes them. Works for paths longer than PATH_MAX. Returns the descriptor, or -1
// with `error` telling why.
int OpenFolderNoFollow(const QByteArray& absoluteFolder, bool create,
                       TNoFollowError* error = nullptr);
