#pragma once

#include "removal/LazyZip.h"

#include <QString>

// A ZIP archive open for reading, closed however the caller leaves.
class TArchiveReader
{
public:
    explicit TArchiveReader(const QString& path, int flags = ZIP_RDONLY);
    ~TArchiveReader();
    TArchiveReader(const TArchiveReader&) = delete;
    TArchiveReader& operator=(const TArchiveReader&) = delete;

    // Null when the archive could not be opened; Error() says why.
    zip_t* Zip() const { return fZip; }
    QString Error() const { return fError; }

private:
    zip_t* fZip = nullptr;
    QString fError;
};

// The library's text for one of its error codes.
QString ZipCodeText(int code);
