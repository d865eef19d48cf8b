#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <sys/types.h>

// What a file is besides its bytes: owner, mode, times and extended attributes (which hold
// ACLs and security labels too). A replacement keeps them; an undo puts them back.
struct TFileMetadata
{
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;
    qint64 AccessedNs = 0;
    qint64 ModifiedNs = 0;
    QList<QPair<QByteArray, QByteArray>> Attributes;

    // False with errno in `error` when the open file cannot be read.
    bool Read(int fd, int* error);
    // Gives the open regular file these; the times last, since the other steps touch them.
    // False with errno in `error` at the first step that fails.
    bool ApplyTo(int fd, int* error) const;

    QJsonObject ToJson() const;
    static TFileMetadata FromJson(const QJsonObject& object);
};
