#pragma once

#include <QString>
#include <QStringList>

// One entry of filters.json: a named set of file-name patterns.
class TFilterOpt
{
public:
    TFilterOpt(const QString& tranName, const QString& defaultTitle, const QString& icon)
        : fTranName(tranName), fDefaultTitle(defaultTitle), fIcon(icon)
    {
    }

    // Keeps the list sorted; an equal pattern is not added again. Returns its index.
    int AddItem(const QString& item);
    // Many patterns at once: sorted and made unique in one pass, not one insert each.
    void AddItems(const QStringList& items);

    const QStringList& Exts() const { return fExts; }
    QString TranName() const { return fTranName; }
    QString DefaultTitle() const { return fDefaultTitle; }
    QString icon() const { return fIcon; }
    int Count() const { return int(fExts.size()); }

private:
    QStringList fExts;
    QString fTranName;
    QString fDefaultTitle;
    QString fIcon;
};

// filters.json of the user's data folder when there is one, else the one shipped beside the
// program (the executable's folder, or ../share/twinscout/ when installed). Folders end in "/".
QString FileTypeFiltersFile(const QString& dataPath, const QString& executableFolder);

// What a filters.json may hold. Past any bound the file is not used: the gallery must neither
// hang on it nor swell the window with it.
inline constexpr qint64 kMaxFiltersFileSize = 4 * 1024 * 1024;
inline constexpr int kMaxFiltersDepth = 16; // the layout itself needs 3
inline constexpr int kMaxFilterCount = 1000;
inline constexpr int kMaxFilterPatterns = 500000; // over all filters

// The filters of a filters.json, in file order, titles translated in section "Message". Only a
// regular file within the bounds above is read. A file that is missing, empty, not a JSON object
// or past a bound gives none and says why in `problem`.
QList<TFilterOpt> ReadFileTypeFilters(const QString& fileName, QString* problem = nullptr);

// The filters the gallery offers: those of FileTypeFiltersFile; when that file cannot be used,
// the copy shipped beside the program; when neither can, one built-in "All files" entry. Each
// file passed over is reported with qWarning.
QList<TFilterOpt> LoadFileTypeFilterList(const QString& dataPath, const QString& executableFolder);

// The include patterns a gallery's state stands for, and the filter whose title reports them.
struct TFilterChoice
{
    QStringList Patterns;
    int Index = 0;
    bool Typed = false; // the user's own patterns, not an entry's
};
// `text` is the gallery's text, `selected` its chosen entry or -1 when the user typed.
TFilterChoice ChooseFileTypeFilter(const QList<TFilterOpt>& filters, const QString& text,
                                   int selected);
// Whether the shown result must be listed anew for these patterns; `shown` holds the patterns
// it was listed with, one per line.
bool FilterNeedsRefill(const QStringList& patterns, const QString& shown, bool hasGroups);

// True when the full path matches one of the patterns (letter case counts).
bool MatchesAnyPattern(const QString& path, const QStringList& patterns);
// "*.*" among the patterns lists every group.
bool PatternsFilter(const QStringList& patterns);
