/*
 * Opens a ZIP archive with libzip and discards it when the reader goes away, turning a failed
 * open's code into text.
 */
#include "ArchiveReader.h"

#include <QFile>

TArchiveReader::TArchiveReader(const QString& path, int flags)
{
    int code = 0;
    fZip = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!fZip)
        fError = ZipCodeText(code);
}

TArchiveReader::~TArchiveReader()
{
    // Discards without writing anything back.
    if (fZip)
        zip_discard(fZip);
}

QString ZipCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}
