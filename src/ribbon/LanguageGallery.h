#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct TAppConfig;
class TLanguageTables;

// One item of the language gallery.
struct TLanguageGalleryItem
{
    QString Label;    // the native name
    QString BaseName; // the language file's name without ".ini"
    bool Checked = false;
};

// One item per entry ("native name=base name") of the language list, in list order; the
// language in use is checked.
QList<TLanguageGalleryItem> LanguageGalleryItems(const QStringList& languageList,
                                                 const QString& lang);
// After a pick only the picked item is checked.
void MarkPickedLanguage(QList<TLanguageGalleryItem>& items, qsizetype picked);
// The base name the list gives for a native name: the first entry of that name; empty when
// there is none.
QString LanguageBaseName(const QStringList& languageList, const QString& nativeName);
// Selects the language file of the picked native name and stores it in `Lang`; false (and
// nothing changed) when the list has no such language. The window then translates itself and
// advises a restart.
bool ChangeLanguage(TAppConfig& config, TLanguageTables& tables, const QStringList& languageList,
                    const QString& nativeName);
// The advice shown after a change, in the new language.
QString ChangeLanguageAdvice();
