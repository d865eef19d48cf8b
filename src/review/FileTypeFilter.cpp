#include "FileTypeFilter.h"

#include "config/LanguageTables.h"
#include "search/NameMatch.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kFileName = QStringLiteral("filters.json");

// QJsonObject sorts its members; the gallery follows the file, so the names are read in order
// from the text itself (already known to be valid JSON).
QStringList MemberNamesInOrder(const QByteArray& json)
{
    QStringList names;
    int depth = 0;
    bool expectName = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (depth == 1 && expectName) {
                const QByteArray quoted = '[' + json.mid(i, end - i + 1) + ']';
                const QString name = QJsonDocument::fromJson(quoted).array().at(0).toString();
                if (!names.contains(name))
                    names.append(name);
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

} // namespace

int TFilterOpt::AddItem(const QString& item)
{
    const auto at = std::lower_bound(fExts.begin(), fExts.end(), item);
    const int index = int(at - fExts.begin());
    if (at == fExts.end() || *at != item)
        fExts.insert(index, item);
    return index;
}

QString FileTypeFiltersFile(const QString& dataPath, const QString& executableFolder)
{
    if (!dataPath.isEmpty() && QFileInfo::exists(dataPath + kFileName))
        return dataPath + kFileName;
    if (QFileInfo::exists(executableFolder + kFileName))
        return executableFolder + kFileName;
    return QDir::cleanPath(executableFolder + QStringLiteral("../share/twinscout/") + kFileName);
}

QList<TFilterOpt> ReadFileTypeFilters(const QString& fileName, QString* problem)
{
    auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return QList<TFilterOpt>();
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray json = file.readAll();
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(error.errorString() + QStringLiteral(" at byte ") +
                    QString::number(error.offset));
    if (!document.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject members = document.object();
    QList<TFilterOpt> filters;
    for (const QString& name : MemberNamesInOrder(json)) {
        // Anything but an object cannot say what it holds; it is left out.
        const QJsonValue member = members.value(name);
        if (!member.isObject())
            continue;
        const QJsonObject entry = member.toObject();
        TFilterOpt filter(name,
                          Translate(QStringLiteral("Message"), name,
                                    entry.value(QStringLiteral("defaulttitle")).toString()),
                          entry.value(QStringLiteral("icon")).toString());
        for (const QJsonValue ext : entry.value(QStringLiteral("exts")).toArray()) {
            const QString pattern = ext.isString() ? ext.toString() : ext.toVariant().toString();
            if (!pattern.isEmpty())
                filter.AddItem(pattern);
        }
        filters.append(filter);
    }
    if (filters.isEmpty())
        return fail(QStringLiteral("no filters"));
    if (problem)
        problem->clear();
    return filters;
}

TFilterChoice ChooseFileTypeFilter(const QList<TFilterOpt>& filters, const QString& text,
                                   int selected)
{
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
    if (shown.isEmpty() && !patterns.isEmpty() && patterns.first() == u"*.*")
        return false;
    if (patterns.join(QLatin1Char('\n')) == shown)
        return false;
    return hasGroups;
}

bool MatchesAnyPattern(const QString& path, const QStringList& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&path](const QString& pattern) { return WildcardMatch(path, pattern); });
}

bool PatternsFilter(const QStringList& patterns)
{
    // No pattern at all means no filter, as it does for the scan.
    return !patterns.isEmpty() && !patterns.contains(QStringLiteral("*.*"));
}
