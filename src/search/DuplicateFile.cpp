#include "DuplicateFile.h"

#include "FileDigest.h"

QString TDuplicateFile::FileName() const
{
    const QString base = BaseName();
    return Folder ? Folder->Path() + base : base;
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
