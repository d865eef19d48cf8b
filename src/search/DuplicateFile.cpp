#include "DuplicateFile.h"

#include "FileDigest.h"

QString TDuplicateFile::FileName() const
{
    if (!Folder)
        return BaseName();
    // One decoding of the joined bytes: a message is made of this for every file digested.
    QByteArray path = Folder->NativePath;
    path.append(Name ? Name : "");
    return QFile::decodeName(path);
}

QString TDuplicateFile::BaseName() const
{
    return QString::fromUtf8(Name ? Name : "");
}

TDateTime TDuplicateFile::CreateTime() const
{
    return FileTimeToLocalDateTime(CreateNs);
}

TDateTime TDuplicateFile::LastTime() const
{
    return FileTimeToLocalDateTime(LastNs);
}

QString TDuplicateFile::Md5() const
{
    return HasDigest ? DigestToText(Digest) : QString();
}
