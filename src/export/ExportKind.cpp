/*
 * Maps each export kind to the save dialog's default extension and its filter string, where a bar
 * separates the description from the mask.
 */
#include "ExportKind.h"

QString ExportSuffix(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Csv:
        return QStringLiteral("csv");
    case TExportKind::Text:
        return QStringLiteral("txt");
    case TExportKind::Html:
        return QStringLiteral("html");
    case TExportKind::Excel:
        return QStringLiteral("xlsx");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an unlisted
    // int.
    return {};
}

QString ExportFilter(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Csv:
        return QStringLiteral("csv|*.csv");
    case TExportKind::Text:
        return QStringLiteral("text|*.txt");
    case TExportKind::Html:
        return QStringLiteral("html|*.html");
    case TExportKind::Excel:
        return QStringLiteral("excel|*.xlsx");
    }
    return {};
}
