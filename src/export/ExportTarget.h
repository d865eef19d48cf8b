#pragma once

#include <memory>
#include <QString>

class QFile;
class QTemporaryFile;

// What the name of an output file names now, the name itself looked at, not what a link there
// points to.
enum class TExportTarget
{
    Missing,
    Regular,
    Link,   // replaced by the new file, never written through
    Folder, // the rename fails with the system's reason
    Other,  // FIFO, device, socket: never replaced
};

TExportTarget ExportTargetOf(const QString& path);

// "-" and "/dev/stdout" stand for standard output.
bool IsStandardOutputName(const QString& path);

// A new file built under a temporary name in the target's folder and renamed onto the target
// name when complete, so a reader never sees half a file, a link at the name is replaced rather
// than followed, and a failure leaves the name as it was.
class TReplacingFile
{
public:
    explicit TReplacingFile(const QString& path);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // False with `error` set when the target may not be replaced or no file can be made beside it.
    bool Open(QString* error);
    QFile& File();
    QString TemporaryName() const;
    // Renames the finished file onto the target; an existing regular file's permissions carry
    // over, a new file gets those the umask allows.
    bool Commit(QString* error);

private:
    QString fPath;
    std::unique_ptr<QTemporaryFile> fFile;
};
