/*
 * Parses exported files back into tables of cell texts, so every format can be checked the same
 * way. ReadCsv accepts only fully quoted CSV, and ReadHtmlTable collects the texts of th and td
 * cells per tr. ReadWorkbook copies two entries out of the xlsx zip with ZipEntry. It builds the
 * shared-string list first, then walks the first sheet's XML and uses ColumnOf to place each value
 * in its column. Failures come back through an ok flag, an error string, or the Opened and Error
 * fields of TWorkbookSheet.
 */
#pragma once

// Readers that take the exported files apart again, so the tests check what a program reading
// them would see.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

using TTable = QList<QStringList>;

// RFC 4180: quoted fields, doubled quotes, CR LF between records, line breaks inside quotes.
inline TTable ReadCsv(const QByteArray& bytes, bool* ok)
{
    const QString text = QString::fromUtf8(bytes);
    TTable table;
    QStringList record;
    QString field;
    *ok = true;
    // i only moves forward, and each pass of the outer loop consumes one quoted field plus the
    // comma or CR LF after it; empty input returns an empty table with ok still true.
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'"') {
            *ok = false; // every field is quoted
            return table;
        }
        ++i;
        for (;;) {
            if (i >= text.size()) {
                *ok = false;
                return table;
            }
            if (text.at(i) == u'"') {
                // Two quotes in a row inside a field stand for one literal quote, so "a""b" yields
                // a"b, while a lone quote closes the field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += text.at(i++);
        }
        record.append(field);
        field.clear();
        // mid returns a shorter or empty string near the end instead of reading past it, so a text
        // ending right after a closing quote fails here; every record, the last one too, must end
        // in CR LF.
        if (text.mid(i, 1) == u",") {
            ++i;
        } else if (text.mid(i, 2) == u"\r\n") {
            i += 2;
            table.append(record);
            record.clear();
        } else {
            *ok = false;
            return table;
        }
    }
    return table;
}

// The texts of the cells of each table row; `error` is set when the markup is not well-formed.
inline TTable ReadHtmlTable(const QByteArray& bytes, QString* error)
{
    TTable table;
    // The markup is read as XML, so an HTML export only passes if it is also well-formed XML.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"tr")
            table.append(QStringList());
        else if (xml.isStartElement() && (xml.name() == u"th" || xml.name() == u"td"))
            table.last().append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    *error = xml.hasError() ? xml.errorString() : QString();
    return table;
}

inline QByteArray ZipEntry(zip_t* zip, const char* name)
{
    zip_stat_t stat;
    // zip_stat supplies the entry's size for the buffer, and the entry is opened only when the
    // stat succeeds.
    zip_file_t* file = zip_stat(zip, name, 0, &stat) == 0 ? zip_fopen(zip, name, 0) : nullptr;
    if (!file)
        return {};
    QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // A short read gives an empty array, the same result as a missing entry, so callers treat both
    // as absent.
    return read == static_cast<zip_int64_t>(stat.size) ? data : QByteArray();
}

struct TWorkbookSheet
{
    // True only when the sheet entry was read and is non-empty; the shared strings do not affect
    // it.
    bool Opened = false;
    QString Error;
    TTable Cells;
    QMap<QString, QString> Pane; // attributes of the sheet view's pane
    // One width per col element in document order, 0 where the width attribute is missing or not a
    // number.
    QList<double> ColumnWidths;
};

// Turns the letters of a cell reference into a zero-based column, stopping at the first
// non-letter: "AB12" gives A to 1, then 1*26+2 = 28, and the result is 27. A reference with no
// letters gives -1.
inline int ColumnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

// The first sheet's cells from the zip, through the shared-string table when the sheet uses it.
inline TWorkbookSheet ReadWorkbook(const QString& path)
{
    TWorkbookSheet sheet;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return sheet;
    const QByteArray sheetXml = ZipEntry(zip, "xl/worksheets/sheet1.xml");
    const QByteArray sharedXml = ZipEntry(zip, "xl/sharedStrings.xml");
    // Both entries have already been copied into byte arrays, so the archive can close before any
    // parsing.
    zip_close(zip);
    sheet.Opened = !sheetXml.isEmpty();

    QStringList shared;
    QXmlStreamReader strings(sharedXml);
    // Shared strings are read before the sheet because cells refer to them by index; when the
    // entry is absent the loop is skipped, and the lookup below then yields empty strings.
    while (!sharedXml.isEmpty() && !strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si")
            shared.append(strings.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    QXmlStreamReader xml(sheetXml);
    QString type;
    // These hold the type and column of the current c element for the v or is element nested
    // inside it.
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"pane") {
            for (const QXmlStreamAttribute& attribute : attributes)
                sheet.Pane.insert(attribute.name().toString(), attribute.value().toString());
        } else if (xml.name() == u"col") {
            sheet.ColumnWidths.append(attributes.value(QLatin1String("width")).toDouble());
        } else if (xml.name() == u"row") {
            // r is 1-based. Rows are padded so that Cells.last() is this row, and skipped rows
            // stay as empty lists.
            const int row = attributes.value(QLatin1String("r")).toInt() - 1;
            while (sheet.Cells.size() <= row)
                sheet.Cells.append(QStringList());
        } else if (xml.name() == u"c") {
            type = attributes.value(QLatin1String("t")).toString();
            column = ColumnOf(attributes.value(QLatin1String("r")));
        } else if (xml.name() == u"v" || (xml.name() == u"is" && type == u"inlineStr")) {
            QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // For shared-string cells, v holds an index; an index out of range becomes an empty
            // string through value().
            if (type == u"s")
                value = shared.value(value.toInt());
            QStringList& cells = sheet.Cells.last();
            // Padding keeps gaps in place, so a value in column C after one in A leaves B as an
            // empty string.
            while (cells.size() <= column)
                cells.append(QString());
            cells[column] = value;
        }
    }
    // When both readers failed, the sheet's error is the one reported.
    if (xml.hasError() || strings.hasError())
        sheet.Error = xml.hasError() ? xml.errorString() : strings.errorString();
    return sheet;
}
