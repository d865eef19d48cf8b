#include "XlsxExport.h"

#include "config/LanguageTables.h"
#include "export/LazyXlsx.h"
#include "ShownText.h"

#include <algorithm>
#include <array>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// A sheet has this many rows, the header included.
constexpr qsizetype kSheetRows = 1048576;
constexpr int kNarrowest = 10;
constexpr int kWidest = 80;

// Columns as wide as their longest text, within bounds; the dates of one locale differ
// little in length, so the first rows tell.
std::vector<double> ColumnWidths(const TExportRows& rows, const QStringList& headers)
{
    std::array<qsizetype, 4> longest{};
    for (size_t c = 0; c < 4; ++c)
        longest[c] = headers.value(static_cast<qsizetype>(c)).size();
    for (size_t i = 0; i < rows.size(); ++i) {
        longest[0] = std::max(longest[0], rows[i].FileName.size());
        if (i < 100) {
            const QStringList cells = ExportCells(rows[i]);
            for (size_t c = 1; c < 4; ++c)
                longest[c] = std::max(longest[c], cells.at(static_cast<qsizetype>(c)).size());
        }
    }
    std::vector<double> widths;
    for (const qsizetype length : longest)
        widths.push_back(std::clamp(static_cast<int>(length) + 2, kNarrowest, kWidest));
    return widths;
}

class TWorkbook
{
public:
    explicit TWorkbook(const QByteArray& path)
    {
        lxw_workbook_options options{};
        // Rows go to a temporary file as they are written instead of staying in memory.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = fTempDir.data();
        fBook = workbook_new_opt(path.constData(), &options);
    }
    ~TWorkbook()
    {
        if (fBook)
            workbook_close(fBook);
    }
    lxw_workbook* Book() const { return fBook; }
    lxw_error Close()
    {
        const lxw_error result = workbook_close(fBook);
        fBook = nullptr;
        return result;
    }

private:
    QByteArray fTempDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook* fBook = nullptr;
};

// A cell's text as the sheet stores it. A reader takes "_xHHHH_" for an escaped character, so
// a literal one gets its underscore escaped ("_x005F_"), which the library does not do.
QByteArray CellText(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString shown = ShownText(text);
    shown.replace(escapeLike, QStringLiteral("_x005F_"));
    return shown.toUtf8();
}

QString LibraryError(lxw_error code)
{
    return QString::fromUtf8(lxw_strerror(code));
}

} // namespace

bool WriteXlsxExport(const QString& path, const TExportRows& rows, const QStringList& headers,
                     QString* error)
{
    if (static_cast<qsizetype>(rows.size()) >= kSheetRows) {
        *error = Translate(QStringLiteral("Message"), QStringLiteral("ExportTooManyRows"),
                           QStringLiteral("Too many rows for one worksheet."));
        return false;
    }
    TWorkbook workbook(QFile::encodeName(path));
    if (!workbook.Book()) {
        *error = LibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.Book(), nullptr);
    lxw_format* bold = workbook_add_format(workbook.Book());
    if (!sheet || !bold) {
        *error = LibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    format_set_bold(bold);
    worksheet_freeze_panes(sheet, 1, 0);
    const std::vector<double> widths = ColumnWidths(rows, headers);
    for (lxw_col_t c = 0; c < 4; ++c)
        worksheet_set_column(sheet, c, c, widths[c], nullptr);

    auto writeRow = [&](lxw_row_t row, const QStringList& cells, lxw_format* format) {
        for (lxw_col_t c = 0; c < 4; ++c) {
            const lxw_error result =
                worksheet_write_string(sheet, row, c, CellText(cells.value(c)).constData(), format);
            if (result != LXW_NO_ERROR) {
                *error = LibraryError(result);
                return false;
            }
        }
        return true;
    };
    if (!writeRow(0, headers, bold))
        return false;
    lxw_row_t row = 1;
    for (const TExportRow& data : rows) {
        if (!writeRow(row++, ExportCells(data), nullptr))
            return false;
    }
    const lxw_error result = workbook.Close();
    if (result != LXW_NO_ERROR) {
        *error = LibraryError(result);
        return false;
    }
    return true;
}
