#pragma once

#include "removal/LinkKind.h"
#include "search/DuplicateFile.h"

#include <QString>
#include <QStringList>

enum class TOutputFormat
{
    Text,
    Csv,
    Json,
    Html,
    Xlsx
};

struct TScanOptions
{
    TDuplicateType Mode = dtMd5;
    qint64 BeginSize = 1;
    qint64 EndSize = -1;
    QStringList Folders;
    QStringList IncludeNames;
    QStringList ExcludeNames;
    QStringList ExcludeFolders;
    TOutputFormat Format = TOutputFormat::Text;
    QString OutputFile; // empty: standard output
    // Replace a symbolic link at OutputFile by the output instead of refusing it.
    bool Force = false;
    bool Quiet = false;
    int Threads = 0;
    // Selection and removal: a keep rule (0 = none), how to remove, where backups go.
    int KeepRule = 0;
    enum class TRemoval
    {
        None,
        Trash,
        Permanent,
        Backup
    } Removal = TRemoval::None;
    QString BackupDir;
    // Replace the ticked files by links to the copy each group keeps, instead of removing them.
    bool LinkFiles = false;
    TLinkKind LinkKind = TLinkKind::Reflink;
    // Added to Config.ini's protected folders for this run only.
    QStringList ProtectFolders;
    bool Yes = false;
    // Exit 0 even when some folders or files could not be searched.
    bool QuietSkips = false;
    // Neither read nor write the digests kept between runs.
    bool NoCache = false;
    // List equal folders and folders inside others instead of the file groups.
    bool FolderMode = false;
    // On SIGINT or SIGTERM, print the groups wholly compared so far and exit with
    // kExitKeptPartial; running the same scan again is the resume.
    bool KeepPartial = false;
    // In the picture mode: how many fingerprint bits may differ; -1 takes Config.ini's.
    int Similarity = -1;
    // Where the result goes as a file that "open" reads back; empty: nowhere.
    QString SaveFile;
};

// The exit status of a scan stopped by a signal under --keep-partial.
constexpr int kExitKeptPartial = 3;

// "4096", "10K", "1.5M", "2G", "1T" (powers of 1024), "-1" for no bound.
bool ParseSize(const QString& text, qint64* size);

// Parses the arguments after "scan"; on failure returns false with `error` set.
bool ParseScanOptions(const QStringList& arguments, TScanOptions* options, QString* error);

QString ScanUsage();
QString OpenUsage();
