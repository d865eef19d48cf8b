/*
 * Loads the gallery of file-type filters from a JSON file and turns a chosen or typed filter into
 * wildcard patterns. The file is looked for in the data path, then beside the executable, then in
 * a share folder above it. It is read with a size cap, checked for nesting depth by a quick scan,
 * parsed and checked against count bounds. Each object member then becomes a TFilterOpt, in the
 * order the members appear in the text. When no candidate file yields a filter, a single all-files
 * filter is offered instead, and each filter keeps its patterns sorted with no duplicates.
 */
#include "FileTypeFilter.h"

#include "config/LanguageTables.h"
#include "platform/SmallFile.h"
#include "search/NameMatch.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kFileName = QStringLiteral("filters.json");

// The index of the quote that closes the string opening at `open`.
qsizetype StringEnd(const QByteArray& json, qsizetype open)
{
    // A backslash skips the character after it, so an escaped quote does not end the string. For
    // "a\"b" opening at 0, it steps 1, 2, 4 and stops at 5. For an unterminated string it returns
    // at or past the end, which ends the caller's loop.
    qsizetype end = open + 1;
    while (end < json.size() && json[end] != '"')
        end += json[end] == '\\' ? 2 : 1;
    return end;
}

// Looked at before parsing, so a deeply nested file costs one pass and no deep recursion.
bool NestedWithin(const QByteArray& json, int maxDepth)
{
    // Strings are skipped whole so brackets inside them do not count. The first opener that passes
    // maxDepth fails; with maxDepth 2, {"a":[[1]]} fails at the second [.
    int depth = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"')
            i = StringEnd(json, i);
        else if ((c == '{' || c == '[') && ++depth > maxDepth)
            return false;
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

// QJsonObject sorts its members; the gallery follows the file, so the names are read in order
// from the text itself (already known to be valid JSON).
QStringList MemberNamesInOrder(const QByteArray& json)
{
    // A name is taken only at depth 1, right after an opening bracket or a depth-1 comma, so
    // string values and names inside nested objects are passed over. Each name is decoded by
    // parsing it as a one-element JSON array, which undoes escapes. A repeated name is listed
    // once, at its first place.
    QStringList names;
    QSet<QString> seen;
    int depth = 0;
    bool expectName = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype end = StringEnd(json, i);
            if (depth == 1 && expectName) {
                const QByteArray quoted = '[' + json.mid(i, end - i + 1) + ']';
                const QString name = QJsonDocument::fromJson(quoted).array().at(0).toString();
                if (!seen.contains(name)) {
                    seen.insert(name);
                    names.append(name);
                }
                expectName = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectName = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectName = true;
        }
    }
    return names;
}

// Why the members break a bound, or empty when they keep to all.
QString OverBounds(const QJsonObject& members)
{
    // The pattern count runs over all members together; a member that is not an object adds none.
    if (members.size() > kMaxFilterCount)
        return QStringLiteral("more than %1 filters").arg(kMaxFilterCount);
    qsizetype patterns = 0;
    for (const QJsonValue member : members)
        patterns += member.toObject().value(QStringLiteral("exts")).toArray().size();
    if (patterns > kMaxFilterPatterns)
        return QStringLiteral("more than %1 patterns").arg(kMaxFilterPatterns);
    return {};
}

TFilterOpt ReadFilter(const QString& name, const QJsonObject& entry)
{
    TFilterOpt filter(name,
                      Translate(QStringLiteral("Message"), name,
                                entry.value(QStringLiteral("defaulttitle")).toString()),
                      entry.value(QStringLiteral("icon")).toString());
    QStringList patterns;
    for (const QJsonValue ext : entry.value(QStringLiteral("exts")).toArray()) {
        // Entries that are not strings are turned into text through QVariant; those that give no
        // text, such as null, are dropped.
        const QString pattern = ext.isString() ? ext.toString() : ext.toVariant().toString();
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    filter.AddItems(patterns);
    return filter;
}

// The last resort, so the gallery always offers a way back to every file.
TFilterOpt AllFilesFilter()
{
    const QString name = QStringLiteral("FilterAllFiles");
    TFilterOpt filter(name, Translate(QStringLiteral("Message"), name, QStringLiteral("All files")),
                      QString());
    filter.AddItem(QStringLiteral("*.*"));
    return filter;
}

} // namespace

int TFilterOpt::AddItem(const QString& item)
{
    // A binary search keeps fExts sorted. The index returned is where the item already is or now
    // stands, so a duplicate is not inserted but still gets its position. Adding "*.cpp" to
    // {"*.c", "*.h"} gives index 1.
    const auto at = std::lower_bound(fExts.begin(), fExts.end(), item);
    const int index = int(at - fExts.begin());
    if (at == fExts.end() || *at != item)
        fExts.insert(index, item);
    return index;
}

void TFilterOpt::AddItems(const QStringList& items)
{
    // Sorting and then std::unique with erase removes duplicates, both among the new items and
    // against those already held, and keeps the order AddItem relies on.
    fExts.append(items);
    std::sort(fExts.begin(), fExts.end());
    fExts.erase(std::unique(fExts.begin(), fExts.end()), fExts.end());
}

QString FileTypeFiltersFile(const QString& dataPath, const QString& executableFolder)
{
    // Both folders are joined to the file name as they are, so each must end with a separator. The
    // last candidate is returned whether or not it exists, with cleanPath folding its "..".
    if (!dataPath.isEmpty() && QFileInfo::exists(dataPath + kFileName))
        return dataPath + kFileName;
    if (QFileInfo::exists(executableFolder + kFileName))
        return executableFolder + kFileName;
    return QDir::cleanPath(executableFolder + QStringLiteral("../share/twinscout/") + kFileName);
}

QList<TFilterOpt> ReadFileTypeFilters(const QString& fileName, QString* problem)
{
    // Writes the reason when one is asked for and answers an empty list, which callers take as
    // failure.
    auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return QList<TFilterOpt>();
    };
    QByteArray json;
    switch (ReadSmallFile(fileName, kMaxFiltersFileSize, &json)) {
    case TSmallFileRead::Read:
        break;
    case TSmallFileRead::Missing:
        return fail(QStringLiteral("no such file"));
    case TSmallFileRead::Unreadable:
        return fail(QStringLiteral("not a readable regular file of at most %1 bytes")
                        .arg(kMaxFiltersFileSize));
    }
    // The three leading bytes of a UTF-8 byte order mark are dropped before the depth scan and the
    // parse.
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    if (!NestedWithin(json, kMaxFiltersDepth))
        return fail(QStringLiteral("nested more than %1 levels deep").arg(kMaxFiltersDepth));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(error.errorString() + QStringLiteral(" at byte ") +
                    QString::number(error.offset));
    if (!document.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject members = document.object();
    if (const QString over = OverBounds(members); !over.isEmpty())
        return fail(over);
    QList<TFilterOpt> filters;
    // Members are walked in the text's order and looked up in the parsed object.
    for (const QString& name : MemberNamesInOrder(json)) {
        // Anything but an object cannot say what it holds; it is left out.
        const QJsonValue member = members.value(name);
        if (member.isObject())
            filters.append(ReadFilter(name, member.toObject()));
    }
    // A file whose members are all non-objects counts as a failure.
    if (filters.isEmpty())
        return fail(QStringLiteral("no filters"));
    if (problem)
        problem->clear();
    return filters;
}

QList<TFilterOpt> LoadFileTypeFilterList(const QString& dataPath, const QString& executableFolder)
{
    // The chosen file is tried first, then the shipped one when it is a different path. Each
    // failure is logged before the next file is tried, and if all fail the all-files filter is
    // used.
    QStringList tried{FileTypeFiltersFile(dataPath, executableFolder)};
    const QString shipped = FileTypeFiltersFile(QString(), executableFolder);
    if (shipped != tried.first())
        tried.append(shipped);
    for (const QString& file : tried) {
        QString problem;
        const QList<TFilterOpt> filters = ReadFileTypeFilters(file, &problem);
        if (!filters.isEmpty())
            return filters;
        qWarning("File-type filters: %s: %s", qUtf8Printable(file), qUtf8Printable(problem));
    }
    return {AllFilesFilter()};
}

TFilterChoice ChooseFileTypeFilter(const QList<TFilterOpt>& filters, const QString& text,
                                   int selected)
{
    // Empty text gives a default choice. An out-of-range selected means the text was typed: it is
    // split at newlines and semicolons, trimmed, and blanks are dropped, so "*.jpg; *.png\n" gives
    // *.jpg and *.png with Typed set.
    if (text.isEmpty())
        return {};
    if (selected < 0 || selected >= filters.size()) {
        TFilterChoice typed;
        typed.Typed = true;
        for (const QString& line :
             text.split(QRegularExpression(QStringLiteral("[\r\n;]")), Qt::SkipEmptyParts)) {
            if (!line.trimmed().isEmpty())
                typed.Patterns.append(line.trimmed());
        }
        return typed;
    }
    return {filters[selected].Exts(), selected};
}

bool FilterNeedsRefill(const QStringList& patterns, const QString& shown, bool hasGroups)
{
    // An empty display with "*.*" as the first pattern counts as already shown, as does a display
    // equal to the patterns joined by newlines. Only otherwise does hasGroups decide.
    if (shown.isEmpty() && !patterns.isEmpty() && patterns.first() == u"*.*")
        return false;
    if (patterns.join(QLatin1Char('\n')) == shown)
        return false;
    return hasGroups;
}

bool MatchesAnyPattern(const QString& path, const QStringList& patterns)
{
    // True when at least one pattern matches; an empty list matches nothing.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&path](const QString& pattern) { return WildcardMatch(path, pattern); });
}

// A list holding "*.*" anywhere counts as no filter too.
bool PatternsFilter(const QStringList& patterns)
{
    // No pattern at all means no filter, as it does for the scan.
    return !patterns.isEmpty() && !patterns.contains(QStringLiteral("*.*"));
}
