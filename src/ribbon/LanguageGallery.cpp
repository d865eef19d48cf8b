/*
 * Turns the language list's "native=base" entries into gallery items, and maps a picked native
 * name back to its base name. That base name selects the language file and is what gets stored in
 * Lang.
 */
#include "LanguageGallery.h"

#include "config/AppConfig.h"
#include "config/LanguageTables.h"

namespace {

// Splits at the first '=' only; an entry without one yields the whole entry as the native name and
// an empty base, just as "X=" does.
QPair<QString, QString> SplitEntry(const QString& entry)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {entry, QString()};
    return {entry.left(equals), entry.mid(equals + 1)};
}

} // namespace

QList<TLanguageGalleryItem> LanguageGalleryItems(const QStringList& languageList,
                                                 const QString& lang)
{
    QList<TLanguageGalleryItem> items;
    for (const QString& entry : languageList) {
        const auto [native, base] = SplitEntry(entry);
        // Lang holds the base name ("German"), which only for English equals the native
        // name; either one marks the language in use.
        const bool inUse = !lang.isEmpty() && (lang == base || lang == native);
        // An empty Lang checks no item; several items can end up checked when their entries share
        // a native or base name.
        items.append({native, base, inUse});
    }
    return items;
}

void MarkPickedLanguage(QList<TLanguageGalleryItem>& items, qsizetype picked)
{
    // An out-of-range pick, such as -1, leaves the earlier checks untouched.
    if (picked < 0 || picked >= items.size())
        return;
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].Checked = i == picked;
}

QString LanguageBaseName(const QStringList& languageList, const QString& nativeName)
{
    for (const QString& entry : languageList) {
        const auto [native, base] = SplitEntry(entry);
        if (native == nativeName)
            return base;
    }
    return QString();
}

bool ChangeLanguage(TAppConfig& config, TLanguageTables& tables, const QStringList& languageList,
                    const QString& nativeName)
{
    const QString base = LanguageBaseName(languageList, nativeName);
    if (base.isEmpty())
        return false;
    // Runs only after the lookup succeeded, so a failed lookup leaves both the tables and the
    // config unchanged.
    tables.SelectLanguageFile(base);
    config.Lang = base;
    return true;
}

QString ChangeLanguageAdvice()
{
    return Translate(QStringLiteral("Message"), QStringLiteral("ChangeLang"),
                     QStringLiteral("For the best experience, we recommend restarting the program "
                                    "after changing the interface language."));
}
