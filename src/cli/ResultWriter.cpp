#include "ResultWriter.h"

#include "config/TerminalText.h"

#include <QByteArray>

namespace {

class TOutput
{
public:
    explicit TOutput(FILE* out) : fOut(out) {}
    ~TOutput() { Flush(); }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    TOutput& operator<<(const QByteArray& bytes)
    {
        fBuffer += bytes;
        if (fBuffer.size() > kFlushSize)
            Flush();
        return *this;
    }
    TOutput& operator<<(const char* text) { return *this << QByteArray(text); }
    TOutput& operator<<(qint64 value) { return *this << QByteArray::number(value); }
    bool Flush()
    {
        if (!fBuffer.isEmpty() &&
            fwrite(fBuffer.constData(), 1, size_t(fBuffer.size()), fOut) != size_t(fBuffer.size()))
            fFailed = true;
        fBuffer.clear();
        return !fFailed && fflush(fOut) == 0;
    }

private:
    static constexpr qsizetype kFlushSize = 64 * 1024;
    FILE* fOut;
    QByteArray fBuffer;
    bool fFailed = false;
};

QByteArray JsonString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

QByteArray CsvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray IsoTime(TDateTime value)
{
    return DateTimeToQDateTime(value).toString(Qt::ISODate).toUtf8();
}

void WriteText(TOutput& out, const TDuplicateResult& groups, const TScanStats& stats,
               const QSet<PDuplicateFile>* toRemove)
{
    bool first = true;
    for (const TDuplicateGroup& group : groups) {
        if (!first)
            out << "\n";
        first = false;
        for (const PDuplicateFile file : group) {
            // With a selection: "- " marks a file to remove, "+ " the one kept.
            if (toRemove)
                out << (toRemove->contains(file) ? "- " : "+ ");
            // Escaped, so a line is always one path and no name can forge a line.
            out << EscapedFileName(file->FileName()).toUtf8() << "\n";
        }
    }
    if (stats.Incomplete)
        out << "\n# incomplete: the search was stopped\n";
}

void WriteCsv(TOutput& out, const TDuplicateResult& groups, const QSet<PDuplicateFile>* toRemove)
{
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
        ++number;
    }
}

void WriteJson(TOutput& out, const TDuplicateResult& groups, const TScanStats& stats,
               const QSet<PDuplicateFile>* toRemove)
{
    out << "{\"groups\":[";
    bool firstGroup = true;
    for (const TDuplicateGroup& group : groups) {
        out << (firstGroup ? "\n" : ",\n") << "{\"size\":" << group.constFirst()->FileSize
            << ",\"files\":[";
        firstGroup = false;
        bool firstFile = true;
        for (const PDuplicateFile file : group) {
            out << (firstFile ? "" : ",") << "{\"path\":" << JsonString(file->FileName())
                << ",\"size\":" << file->FileSize << ",\"modified\":\"" << IsoTime(file->LastTime())
                << "\",\"created\":\"" << IsoTime(file->CreateTime()) << "\"";
            if (toRemove)
                out << ",\"remove\":" << (toRemove->contains(file) ? "true" : "false");
            out << "}";
            firstFile = false;
        }
        out << "]}";
    }
    out << "\n],\"stats\":{\"files_seen\":" << stats.FilesSeen
        << ",\"candidates\":" << stats.Candidates << ",\"groups\":" << stats.Groups
        << ",\"duplicates\":" << stats.Duplicates << ",\"wasted_bytes\":" << stats.WastedBytes
        << ",\"seconds\":" << QByteArray::number(stats.Seconds, 'f', 3)
        << ",\"incomplete\":" << (stats.Incomplete ? "true" : "false")
        << ",\"skipped_folders\":" << stats.SkippedFolders
        << ",\"skipped_files\":" << stats.SkippedFiles
        << ",\"skipped_names\":" << stats.SkippedNames
        << ",\"skipped_paths\":" << stats.SkippedPaths;
    if (stats.LinkRan)
        out << ",\"linked\":" << stats.Linked << ",\"link_refused\":" << stats.LinkRefused
            << ",\"bytes_freed\":" << stats.BytesFreed;
    out << "}}\n";
}

} // namespace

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
    TOutput output(out);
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
        return false; // the export writers handle these
    }
    return output.Flush();
}
