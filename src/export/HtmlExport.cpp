/*
 * Writes the export as an HTML table, one line at a time through TLineWriter. It emits a head
 * declaring UTF-8, a style that left-aligns cells, the header row, one row per record, then the
 * closing tags. Every cell passes through ShownText and then Escaped.
 */
#include "HtmlExport.h"

#include "LineWriter.h"
#include "ShownText.h"

namespace {

// A file name must not become markup.
QString Escaped(const QString& text)
{
    QString result;
    // Most characters copy unchanged, so a little room over the input size is reserved.
    result.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString TableLine(const QStringList& cells)
{
    QString line = QStringLiteral("<tr>");
    // Exactly four cells are written: value(i) fills missing ones with empty text, and extra ones
    // are dropped.
    for (qsizetype i = 0; i < 4; ++i)
        line += QLatin1String("<th>") + Escaped(ShownText(cells.value(i))) + QLatin1String("</th>");
    return line + QLatin1String("</tr>");
}

} // namespace

bool WriteHtmlExport(QIODevice& out, const TExportRows& rows, const QStringList& headers)
{
    TLineWriter writer(out);
    // The file is UTF-8; without saying so a browser would guess another code page.
    writer.Line(QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body>"));
    writer.Line(QStringLiteral("<style>th,td{text-align:left;}</style><table border=\"1\">"));
    writer.Line(TableLine(headers));
    for (const TExportRow& row : rows)
        writer.Line(TableLine(ExportCells(row)));
    writer.Line(QStringLiteral("</table></body></html>"));
    // The result is whatever Finish reports for the whole write.
    return writer.Finish();
}
