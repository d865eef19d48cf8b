#include "ExportFile.h"

#include "CsvExport.h"
#include "HtmlExport.h"
#include "TextExport.h"
#include "XlsxExport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

bool WriteTextFile(const QString& path, TExportKind kind, const TExportRows& rows,
                   const QStringList& headers, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    bool written = false;
    if (kind == TExportKind::Csv)
        written = WriteCsvExport(file, rows, headers);
    else if (kind == TExportKind::Html)
        written = WriteHtmlExport(file, rows, headers);
    else
        written = WriteTextExport(file, rows);
    if (!written || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// The library writes to a name of its own choosing only, so the workbook is built under a
// temporary name beside the target and renamed over it when complete.
bool WriteWorkbookFile(const QString& path, const TExportRows& rows, const QStringList& headers,
                       QString* error)
{
    const QFileInfo target(path);
    const QString finalPath = target.isSymLink() ? target.symLinkTarget() : path;
    const QFileInfo finalInfo(finalPath);
    QTemporaryFile temporary(finalInfo.absolutePath() + QLatin1String("/.") +
                             finalInfo.fileName() + QLatin1String(".XXXXXX"));
    if (!temporary.open()) {
        *error = temporary.errorString();
        return false;
    }
    temporary.close();
    if (!WriteXlsxExport(temporary.fileName(), rows, headers, error))
        return false;
    const QFileDevice::Permissions permissions =
        finalInfo.exists() ? QFile::permissions(finalPath)
                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(temporary.fileName(), permissions);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(finalPath).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

bool WriteExportFile(const QString& path, TExportKind kind, const TExportRows& rows,
                     const QStringList& headers, QString* error)
{
    QString reason;
    if (rows.empty())
        return true;
    const bool written = kind == TExportKind::Excel
                             ? WriteWorkbookFile(path, rows, headers, &reason)
                             : WriteTextFile(path, kind, rows, headers, &reason);
    if (error)
        *error = written ? QString() : reason;
    return written;
}
