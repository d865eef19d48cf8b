#pragma once

#include "IniFile.h"

#include <memory>
#include <mutex>
#include <QString>
#include <QStringList>

// The language files of a Languages folder: the current language, English as the fallback and
// the built-in English defaults as the last resort. Safe to use from any thread: jobs word
// their failure reasons on their own threads.
class TLanguageTables
{
public:
    // `languagesFolder` ends with "/".
    explicit TLanguageTables(const QString& languagesFolder);
    ~TLanguageTables();

    // The file of that base name, or English.ini when there is none.
    void SelectLanguageFile(const QString& baseName);
    QString Translate(const QString& section, const QString& key, const QString& def);
    // "native name=base name" for every language file.
    QStringList ListLanguages() const;
    // The language whose "LangCode" holds `uiLanguageCode` (four hexadecimal digits).
    QString DetectLanguage(const QString& uiLanguageCode) const;
    QString NativeLanguageName(const QString& baseName) const;
    QString LanguageFontName() const;
    int LanguageFontSize() const;
    // The name of a Windows character-set constant, "DEFAULT_CHARSET" for the system default.
    QString LanguageCharset() const;

    QString CurrentFile() const { return fCurrentFile; }
    QString LanguagesFolder() const { return fFolder; }

private:
    void Reload();
    static QString Value(const TIniFile* table, const QString& section, const QString& key);

    mutable std::recursive_mutex fLock;
    QString fFolder;
    QString fCurrentFile;
    std::unique_ptr<TIniFile> fCurrent;
    std::unique_ptr<TIniFile> fFallback;
    bool fFallbackTried = false;
};

// The user-interface language as a Windows language id ("0407"), from the POSIX locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in that order); "0409" when none is set.
QString UiLanguageCode();
// The Windows language id of a POSIX locale name such as "de_DE.UTF-8"; empty when unknown.
QString WindowsLanguageId(const QString& locale);

// The process-wide tables, on the program folder's Languages/.
TLanguageTables& LanguageTables();
QString Translate(const QString& section, const QString& key, const QString& def);
