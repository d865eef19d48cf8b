/*
 * Writes scan results to an open FILE* as text, CSV or JSON, and folder comparisons as text or
 * JSON. WriteResult and WriteFolderResult wrap the FILE in an unbuffered QFile and a
 * TChunkedOutput of 64 KiB, pick a writer by format, and succeed only if both flushes succeed.
 * SummarizeGroups fills the group counts of TScanStats. Its other fields come from the caller and
 * are read by the text and JSON writers. A selection set, when given, marks each file as removed
 * or kept in every duplicate format.
 */
#include "ResultWriter.h"

#include "config/ChunkedOutput.h"
#include "config/JsonText.h"
#include "config/TerminalText.h"
#include "folders/FolderComparison.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QFile>

namespace {

// Standard output is handed on in pieces this large.
constexpr qsizetype kChunkSize = 64 * 1024;

// Every field is quoted and inner quotes doubled, so commas and line breaks in a path stay inside
// it: a"b,c becomes "a""b,c".
QByteArray CsvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray IsoTime(TDateTime value)
{
    // Written digit by digit: this runs twice for each of a million files, and a local
    // QDateTime would ask the system's time zone file each time.
    QTime time;
    const QDate date = DateOf(value, &time);
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    char text[] = "0000-00-00T00:00:00";
    // Fills `digits` places from the right with the lowest digits of `number`: put(5, 3, 2) writes
    // "03".
    auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char('0' + number % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    // sizeof counts the terminating NUL; the 19 characters are returned without it and without a
    // zone suffix.
    return QByteArray(text, sizeof text - 1);
}

void WriteText(TChunkedOutput& out, const TDuplicateResult& groups, const TScanStats& stats,
               const QSet<PDuplicateFile>* toRemove)
{
    bool first = true;
    for (const TDuplicateGroup& group : groups) {
        // A blank line separates groups, with none before the first.
        if (!first)
            out << "\n";
        first = false;
        for (const PDuplicateFile file : group) {
            // With a selection: "- " marks a file to remove, "+ " the one kept.
            if (toRemove)
                out << (toRemove->contains(file) ? "- " : "+ ");
            // Escaped, so a line is always one path and no name can forge a line.
            out << EscapedFileName(file->FileName()).toUtf8();
            // Pictures are alike, not equal: what tells them apart follows the path.
            if (stats.Pictures)
                out << "\t" << file->PictureWidth() << "x" << file->PictureHeight() << "\t"
                    << file->FileSize;
            out << "\n";
        }
    }
    if (stats.Incomplete)
        out << "\n# incomplete: the search was stopped\n";
}

void WriteCsv(TChunkedOutput& out, const TDuplicateResult& groups,
              const QSet<PDuplicateFile>* toRemove)
{
    // The remove column appears only with a selection, as 1 for a file to remove and 0 for one
    // kept.
    out << "group,size,path,modified,created" << (toRemove ? ",remove\n" : "\n");
    qint64 number = 0;
    for (const TDuplicateGroup& group : groups) {
        for (const PDuplicateFile file : group) {
            out << number << "," << file->FileSize << "," << CsvField(file->FileName()) << ","
                << IsoTime(file->LastTime()) << "," << IsoTime(file->CreateTime());
            if (toRemove)
                out << (toRemove->contains(file) ? ",1" : ",0");
            out << "\n";
        }
        // Every file of a group shares its number, counted from 0.
        ++number;
    }
}

void WriteJsonStats(TChunkedOutput& out, const TScanStats& stats)
{
    out << "\"stats\":{\"files_seen\":" << stats.FilesSeen << ",\"candidates\":" << stats.Candidates
        << ",\"groups\":" << stats.Groups << ",\"duplicates\":" << stats.Duplicates
        << ",\"wasted_bytes\":" << stats.WastedBytes
        << ",\"seconds\":" << QByteArray::number(stats.Seconds, 'f', 3)
        << ",\"incomplete\":" << (stats.Incomplete ? "true" : "false")
        << ",\"files_read\":" << stats.FilesRead << ",\"skipped_folders\":" << stats.SkippedFolders
        << ",\"skipped_files\":" << stats.SkippedFiles
        << ",\"skipped_names\":" << stats.SkippedNames
        << ",\"skipped_paths\":" << stats.SkippedPaths;
    // The picture counters are written only for a picture search, the link counters only when the
    // link step ran.
    if (stats.Pictures)
        out << ",\"pictures_decoded\":" << stats.PicturesDecoded
            << ",\"pictures_from_cache\":" << stats.PicturesFromCache
            << ",\"pictures_undecodable\":" << stats.PicturesUndecodable;
    if (stats.LinkRan)
        out << ",\"linked\":" << stats.Linked << ",\"link_refused\":" << stats.LinkRefused
            << ",\"bytes_freed\":" << stats.BytesFreed;
    // Closes both the stats object and the document object that the caller opened.
    out << "}}\n";
}

void WriteJson(TChunkedOutput& out, const TDuplicateResult& groups, const TScanStats& stats,
               const QSet<PDuplicateFile>* toRemove)
{
    out << "{\"groups\":[";
    bool firstGroup = true;
    for (const TDuplicateGroup& group : groups) {
        // The group's size is taken from its first file, so each group must hold at least one
        // file.
        out << (firstGroup ? "\n" : ",\n") << "{\"size\":" << group.constFirst()->FileSize
            << ",\"files\":[";
        firstGroup = false;
        bool firstFile = true;
        for (const PDuplicateFile file : group) {
            out << (firstFile ? "" : ",") << "{\"path\":" << JsonText(file->FileName())
                << ",\"size\":" << file->FileSize << ",\"modified\":\"" << IsoTime(file->LastTime())
                << "\",\"created\":\"" << IsoTime(file->CreateTime()) << "\"";
            if (stats.Pictures)
                out << ",\"width\":" << file->PictureWidth()
                    << ",\"height\":" << file->PictureHeight() << ",\"fingerprint\":\""
                    << QByteArray::number(file->PictureHash(), 16).rightJustified(16, '0') << "\"";
            if (toRemove)
                out << ",\"remove\":" << (toRemove->contains(file) ? "true" : "false");
            out << "}";
            firstFile = false;
        }
        out << "]}";
    }
    // False when a stop cut the scan short: each group listed is whole, but others are missing.
    out << "\n],\"complete\":" << (stats.Incomplete ? "false" : "true") << ",";
    WriteJsonStats(out, stats);
}

QByteArray JsonFolder(const TComparedFolder& folder)
{
    return "{\"path\":" + JsonText(folder.Path) + ",\"size\":" + QByteArray::number(folder.Size) +
           ",\"files\":" + QByteArray::number(folder.Files) +
           ",\"folders\":" + QByteArray::number(folder.Folders) +
           ",\"reclaimable_bytes\":" + QByteArray::number(folder.Freed) + "}";
}

// "N files, N bytes": what a folder holds, for the comment line above it.
QByteArray FolderFacts(const TComparedFolder& folder)
{
    return QByteArray::number(folder.Files) + " files, " + QByteArray::number(folder.Size) +
           " bytes";
}

void WriteFolderText(TChunkedOutput& out, const TFolderComparison& comparison,
                     const TScanStats& stats)
{
    bool first = true;
    for (const TEqualFolders& group : comparison.Equal) {
        // `first` is shared by both loops, so a blank line goes between every pair of blocks,
        // equal groups and contained pairs alike.
        out << (first ? "" : "\n") << "# equal folders: " << FolderFacts(group.Folders.constFirst())
            << " each, " << group.ReclaimableBytes << " bytes reclaimable\n";
        first = false;
        for (const TComparedFolder& folder : group.Folders)
            out << EscapedFileName(folder.Path).toUtf8() << "\n";
    }
    for (const TContainedFolder& pair : comparison.Contained) {
        out << (first ? "" : "\n") << "# contained: the first folder (" << FolderFacts(pair.Inner)
            << ") has a copy of every file in the second, "
            << QByteArray::number(pair.Share * 100, 'f', 1) << "% of it\n"
            << EscapedFileName(pair.Inner.Path).toUtf8() << "\n"
            << EscapedFileName(pair.Outer.Path).toUtf8() << "\n";
        first = false;
    }
    if (stats.Incomplete)
        out << "\n# incomplete: the search was stopped\n";
}

void WriteFolderJson(TChunkedOutput& out, const TFolderComparison& comparison,
                     const TScanStats& stats)
{
    out << "{\"folder_groups\":[";
    bool first = true;
    for (const TEqualFolders& group : comparison.Equal) {
        out << (first ? "\n" : ",\n") << "{\"reclaimable_bytes\":" << group.ReclaimableBytes
            << ",\"folders\":[";
        first = false;
        bool firstFolder = true;
        for (const TComparedFolder& folder : group.Folders) {
            out << (firstFolder ? "" : ",") << JsonFolder(folder);
            firstFolder = false;
        }
        out << "]}";
    }
    out << "\n],\"contained_folders\":[";
    first = true;
    for (const TContainedFolder& pair : comparison.Contained) {
        out << (first ? "\n" : ",\n") << "{\"inner\":" << JsonFolder(pair.Inner)
            << ",\"outer\":" << JsonFolder(pair.Outer) << ",\"inner_size\":" << pair.Inner.Size
            << ",\"share\":" << QByteArray::number(pair.Share, 'f', 4) << "}";
        first = false;
    }
    out << "\n],";
    WriteJsonStats(out, stats);
}

} // namespace

// A group of 3 files adds 2 duplicates; the wasted bytes come from ReclaimableBytes. The other
// fields stay zero for the caller to fill.
TScanStats SummarizeGroups(const TDuplicateResult& groups)
{
    TScanStats stats;
    stats.Groups = groups.size();
    for (const TDuplicateGroup& group : groups) {
        stats.Duplicates += group.size() - 1;
        stats.WastedBytes += ReclaimableBytes(group);
    }
    return stats;
}

bool WriteResult(FILE* out, TOutputFormat format, const TDuplicateResult& groups,
                 const TScanStats& stats, const QSet<PDuplicateFile>* toRemove)
{
    QFile file;
    // Unbuffered so that TChunkedOutput alone batches the writes. A QFile opened on a FILE* leaves
    // it open for the caller by default.
    if (!file.open(out, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    TChunkedOutput output(&file, kChunkSize);
    switch (format) {
    case TOutputFormat::Text:
        WriteText(output, groups, stats, toRemove);
        break;
    case TOutputFormat::Csv:
        WriteCsv(output, groups, toRemove);
        break;
    case TOutputFormat::Json:
        WriteJson(output, groups, stats, toRemove);
        break;
    case TOutputFormat::Html:
    case TOutputFormat::Xlsx:
        // No bytes are written for these formats, and false is returned.
        return false; // the export writers handle these
    }
    // Both must succeed: the chunk buffer is written to the file, then the file is flushed.
    return output.Flush() && file.flush();
}

bool WriteFolderResult(FILE* out, TOutputFormat format, const TFolderComparison& comparison,
                       const TScanStats& stats)
{
    QFile file;
    if (!file.open(out, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    TChunkedOutput output(&file, kChunkSize);
    // Only JSON and text exist for folder comparisons; CSV and the export formats give false.
    if (format == TOutputFormat::Json)
        WriteFolderJson(output, comparison, stats);
    else if (format == TOutputFormat::Text)
        WriteFolderText(output, comparison, stats);
    else
        return false;
    return output.Flush() && file.flush();
}
