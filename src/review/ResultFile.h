#pragma once

#include "search/SearchResult.h"

#include <memory>
#include <QSet>
#include <QString>
#include <QStringList>

// A search result kept in a file, to be looked at and acted on later without scanning again.
// The format is JSON, described by resources/result-file.schema.json.

// What the search that made a result was asked for.
struct TResultSearch
{
    QStringList Folders;
    QStringList ExcludeFolders;
    QStringList ExcludeNames;
    QStringList IncludeNames;
    qint64 MinSize = -1; // -1: no bound
    qint64 MaxSize = -1;
    // The file-type filter the list was shown with; empty for none.
    QString Filter;
};

// A result as read back from its file.
struct TSavedResult
{
    std::unique_ptr<TSearchResult> Result = std::make_unique<TSearchResult>();
    TResultSearch Search;
    QString ProgramVersion; // of the program that wrote it
    QSet<const TDuplicateFile*> Ticked;
    // Filled by ReverifySavedResult: members whose size or times differ from the saved ones.
    QSet<const TDuplicateFile*> Changed;
};

constexpr const char* kResultFileFormat = "twinscout-result";
constexpr int kResultFileVersion = 1;
// Files are named so, which the desktop knows as application/x-twinscout-result.
constexpr const char* kResultFileSuffix = ".tsresult";
// A larger file is refused before it is read: parsing it would take more memory than is sane.
constexpr qint64 kMaxResultFileBytes = qint64(2) << 30;

// The whole file's bytes.
QByteArray ResultFileBytes(const TSearchResult& result, const TResultSearch& search,
                           const QSet<const TDuplicateFile*>& ticked);
// Writes through a temporary file beside `path` and a rename; a link at `path` is replaced,
// never written through, and a FIFO or device there is refused. False with `error` set.
bool WriteResultFile(const QString& path, const TSearchResult& result, const TResultSearch& search,
                     const QSet<const TDuplicateFile*>& ticked, QString* error);

// Rebuilds a result from a file's bytes; false with a translated `error`, which calls the file
// `name`, when they are damaged or come from a newer format.
bool ParseResultFile(const QByteArray& bytes, const QString& name, TSavedResult* saved,
                     QString* error);
// The same from a file; a file that is not regular or too big is refused too.
bool ReadResultFile(const QString& path, TSavedResult* saved, QString* error);
