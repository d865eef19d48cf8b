/*
 * Finds and reads the program's translation files, ini files named by language in one folder. A
 * process-wide TLanguageTables, built on the first call to LanguageTables, holds the current table
 * and a lazily loaded English table; Translate asks the current table, then the English one, then
 * returns the caller's default. SelectLanguageFile, Translate and the font and charset getters
 * share fCurrent and the fallback state under fLock, while listing and detection read only fFolder
 * and the files. WindowsLanguageId and UiLanguageCode turn a POSIX locale from the environment
 * into the four-digit hex id that DetectLanguage matches against each file's LangCode list.
 */
#include "LanguageTables.h"

#include "AppPaths.h"
#include "PublicFuns.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// The base name used when no other file is chosen, and the answer DetectLanguage falls back to.
const QString kEnglish = QStringLiteral("English");

// Windows language ids of POSIX locales: language_TERRITORY first, the bare language as the
// language's main territory.
const QHash<QString, quint16>& LanguageIds()
{
    // Built once on first use; C++ makes this static's initialization thread-safe. A territory
    // without an entry of its own falls back to the bare language, so de_BE gets the id of de.
    static const QHash<QString, quint16> ids = {
        {QStringLiteral("ar_SA"), 0x0401}, {QStringLiteral("ar"), 0x0401},
        {QStringLiteral("bg_BG"), 0x0402}, {QStringLiteral("bg"), 0x0402},
        {QStringLiteral("ca_ES"), 0x0403}, {QStringLiteral("ca"), 0x0403},
        {QStringLiteral("zh_TW"), 0x0404}, {QStringLiteral("cs_CZ"), 0x0405},
        {QStringLiteral("cs"), 0x0405},    {QStringLiteral("da_DK"), 0x0406},
        {QStringLiteral("da"), 0x0406},    {QStringLiteral("de_DE"), 0x0407},
        {QStringLiteral("de"), 0x0407},    {QStringLiteral("el_GR"), 0x0408},
        {QStringLiteral("el"), 0x0408},    {QStringLiteral("en_US"), 0x0409},
        {QStringLiteral("en"), 0x0409},    {QStringLiteral("fi_FI"), 0x040B},
        {QStringLiteral("fi"), 0x040B},    {QStringLiteral("fr_FR"), 0x040C},
        {QStringLiteral("fr"), 0x040C},    {QStringLiteral("he_IL"), 0x040D},
        {QStringLiteral("he"), 0x040D},    {QStringLiteral("hu_HU"), 0x040E},
        {QStringLiteral("hu"), 0x040E},    {QStringLiteral("is_IS"), 0x040F},
        {QStringLiteral("is"), 0x040F},    {QStringLiteral("it_IT"), 0x0410},
        {QStringLiteral("it"), 0x0410},    {QStringLiteral("ja_JP"), 0x0411},
        {QStringLiteral("ja"), 0x0411},    {QStringLiteral("ko_KR"), 0x0412},
        {QStringLiteral("ko"), 0x0412},    {QStringLiteral("nl_NL"), 0x0413},
        {QStringLiteral("nl"), 0x0413},    {QStringLiteral("nb_NO"), 0x0414},
        {QStringLiteral("nb"), 0x0414},    {QStringLiteral("no"), 0x0414},
        {QStringLiteral("pl_PL"), 0x0415}, {QStringLiteral("pl"), 0x0415},
        {QStringLiteral("pt_BR"), 0x0416}, {QStringLiteral("ro_RO"), 0x0418},
        {QStringLiteral("ro"), 0x0418},    {QStringLiteral("ru_RU"), 0x0419},
        {QStringLiteral("ru"), 0x0419},    {QStringLiteral("hr_HR"), 0x041A},
        {QStringLiteral("hr"), 0x041A},    {QStringLiteral("sk_SK"), 0x041B},
        {QStringLiteral("sk"), 0x041B},    {QStringLiteral("sq_AL"), 0x041C},
        {QStringLiteral("sq"), 0x041C},    {QStringLiteral("sv_SE"), 0x041D},
        {QStringLiteral("sv"), 0x041D},    {QStringLiteral("th_TH"), 0x041E},
        {QStringLiteral("th"), 0x041E},    {QStringLiteral("tr_TR"), 0x041F},
        {QStringLiteral("tr"), 0x041F},    {QStringLiteral("ur_PK"), 0x0420},
        {QStringLiteral("ur"), 0x0420},    {QStringLiteral("id_ID"), 0x0421},
        {QStringLiteral("id"), 0x0421},    {QStringLiteral("uk_UA"), 0x0422},
        {QStringLiteral("uk"), 0x0422},    {QStringLiteral("be_BY"), 0x0423},
        {QStringLiteral("be"), 0x0423},    {QStringLiteral("sl_SI"), 0x0424},
        {QStringLiteral("sl"), 0x0424},    {QStringLiteral("et_EE"), 0x0425},
        {QStringLiteral("et"), 0x0425},    {QStringLiteral("lv_LV"), 0x0426},
        {QStringLiteral("lv"), 0x0426},    {QStringLiteral("lt_LT"), 0x0427},
        {QStringLiteral("lt"), 0x0427},    {QStringLiteral("fa_IR"), 0x0429},
        {QStringLiteral("fa"), 0x0429},    {QStringLiteral("vi_VN"), 0x042A},
        {QStringLiteral("vi"), 0x042A},    {QStringLiteral("hy_AM"), 0x042B},
        {QStringLiteral("hy"), 0x042B},    {QStringLiteral("eu_ES"), 0x042D},
        {QStringLiteral("eu"), 0x042D},    {QStringLiteral("mk_MK"), 0x042F},
        {QStringLiteral("mk"), 0x042F},    {QStringLiteral("af_ZA"), 0x0436},
        {QStringLiteral("af"), 0x0436},    {QStringLiteral("ka_GE"), 0x0437},
        {QStringLiteral("ka"), 0x0437},    {QStringLiteral("hi_IN"), 0x0439},
        {QStringLiteral("hi"), 0x0439},    {QStringLiteral("ms_MY"), 0x043E},
        {QStringLiteral("ms"), 0x043E},    {QStringLiteral("kk_KZ"), 0x043F},
        {QStringLiteral("kk"), 0x043F},    {QStringLiteral("gl_ES"), 0x0456},
        {QStringLiteral("gl"), 0x0456},    {QStringLiteral("zh_CN"), 0x0804},
        {QStringLiteral("zh"), 0x0804},    {QStringLiteral("de_CH"), 0x0807},
        {QStringLiteral("en_GB"), 0x0809}, {QStringLiteral("es_MX"), 0x080A},
        {QStringLiteral("fr_BE"), 0x080C}, {QStringLiteral("it_CH"), 0x0810},
        {QStringLiteral("nl_BE"), 0x0813}, {QStringLiteral("nn_NO"), 0x0814},
        {QStringLiteral("nn"), 0x0814},    {QStringLiteral("pt_PT"), 0x0816},
        {QStringLiteral("pt"), 0x0816},    {QStringLiteral("sv_FI"), 0x081D},
        {QStringLiteral("zh_HK"), 0x0C04}, {QStringLiteral("de_AT"), 0x0C07},
        {QStringLiteral("en_AU"), 0x0C09}, {QStringLiteral("es_ES"), 0x0C0A},
        {QStringLiteral("es"), 0x0C0A},    {QStringLiteral("fr_CA"), 0x0C0C},
        {QStringLiteral("sr_RS"), 0x281A}, {QStringLiteral("sr"), 0x281A},
        {QStringLiteral("zh_SG"), 0x1004}, {QStringLiteral("de_LU"), 0x1007},
        {QStringLiteral("en_CA"), 0x1009}, {QStringLiteral("fr_CH"), 0x100C},
        {QStringLiteral("zh_MO"), 0x1404}, {QStringLiteral("de_LI"), 0x1407},
        {QStringLiteral("en_NZ"), 0x1409}, {QStringLiteral("fr_LU"), 0x140C},
        {QStringLiteral("en_IE"), 0x1809}, {QStringLiteral("en_ZA"), 0x1C09},
        {QStringLiteral("es_CO"), 0x240A}, {QStringLiteral("es_AR"), 0x2C0A},
        {QStringLiteral("es_CL"), 0x340A}, {QStringLiteral("en_IN"), 0x4009},
    };
    return ids;
}

QString BaseNameOf(const QString& fileName)
{
    // completeBaseName drops only the last suffix, so "x.y.ini" gives x.y.
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

QString WindowsLanguageId(const QString& locale)
{
    // "de_DE.UTF-8@euro" -> "de_DE"
    QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // Hyphenated tags such as de-CH become de_CH before splitting.
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Letter case is normalized so de_de or DE-ch still match the table's keys.
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    const QString territory = name.section(QLatin1Char('_'), 1, 1).toUpper();
    const auto& ids = LanguageIds();
    // Example: "de-ch" gives de and CH, found as de_CH with 0x0807. "pt" alone gives an empty
    // territory, so pt_ misses and the bare pt yields 0x0816.
    auto it = ids.find(language + QLatin1Char('_') + territory);
    if (it == ids.end())
        it = ids.find(language);
    // An unknown locale such as C or POSIX gives an empty string.
    if (it == ids.end())
        return {};
    // Four upper-case hex digits padded with zeros: 0x0807 gives "807", padded to "0807", and
    // 0x0C07 gives "0C07".
    return QStringLiteral("%1").arg(*it, 4, 16, QLatin1Char('0')).toUpper();
}

QString UiLanguageCode()
{
    // Only the first entry of the colon-separated LANGUAGE list counts.
    const QString language = qEnvironmentVariable("LANGUAGE").section(QLatin1Char(':'), 0, 0);
    for (const QString& value :
         {language, qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
          qEnvironmentVariable("LANG")}) {
        // The first non-empty variable decides even when its locale has no id: LC_ALL=C with
        // LANG=de_DE gives 0409, the id the table gives en, without looking at LANG.
        if (value.isEmpty())
            continue;
        const QString id = WindowsLanguageId(value);
        return id.isEmpty() ? QStringLiteral("0409") : id;
    }
    // With none of the variables set the same 0409 is used.
    return QStringLiteral("0409");
}

TLanguageTables::TLanguageTables(const QString& languagesFolder)
    : fFolder(IncludeBackslash(languagesFolder))
{
}

TLanguageTables::~TLanguageTables() = default;

void TLanguageTables::SelectLanguageFile(const QString& baseName)
{
    std::lock_guard guard(fLock);
    // An empty base name, or one without a file, selects English.ini in the same folder; if that
    // is absent too, Reload leaves no current table.
    const QString path = fFolder + baseName + QStringLiteral(".ini");
    fCurrentFile = !baseName.isEmpty() && FileExistsEx(path)
                       ? path
                       : fFolder + kEnglish + QStringLiteral(".ini");
    // Runs under the lock taken here; Reload takes none itself, so each caller must hold fLock.
    Reload();
}

void TLanguageTables::Reload()
{
    // The old table goes first, so a failed load leaves no table rather than the previous
    // language.
    fCurrent.reset();
    // A file that cannot be read counts as absent; the fallbacks then answer.
    if (!fCurrentFile.isEmpty() && QFileInfo(fCurrentFile).isFile()) {
        // Not write-through, since these tables are only read.
        auto table = std::make_unique<TIniFile>(fCurrentFile, false);
        if (table->ReadOk())
            fCurrent = std::move(table);
    }
}

QString TLanguageTables::Value(const TIniFile* table, const QString& section, const QString& key)
{
    // A missing table answers like a missing key, with empty text.
    return table ? table->ReadString(section, key, QString()) : QString();
}

QString TLanguageTables::Translate(const QString& section, const QString& key, const QString& def)
{
    std::lock_guard guard(fLock);
    // Without a current table every call tries to load fCurrentFile again.
    if (!fCurrent)
        Reload();
    QString text = Value(fCurrent.get(), section, key);
    // An empty translation counts as missing, so a key set to nothing still takes the English text
    // or def.
    if (text.isEmpty()) {
        // Once fFallbackTried is set this branch is skipped, so the English table is looked for at
        // most once here, even when loading failed.
        if (!fFallback && !fFallbackTried) {
            fFallbackTried = true;
            // English.ini is sought beside the current file, or in fFolder before any file was
            // selected.
            const QString folder =
                fCurrentFile.isEmpty() ? fFolder : IncludeBackslash(QFileInfo(fCurrentFile).path());
            const QString english = folder + kEnglish + QStringLiteral(".ini");
            if (QFileInfo(english).isFile()) {
                auto table = std::make_unique<TIniFile>(english, false);
                if (table->ReadOk())
                    fFallback = std::move(table);
            }
        }
        text = Value(fFallback.get(), section, key);
    }
    // def also when neither table has text for the key.
    return text.isEmpty() ? def : text;
}

QString TLanguageTables::NativeLanguageName(const QString& baseName) const
{
    // No lock: only fFolder and the file itself are read.
    const QString path = fFolder + baseName + QStringLiteral(".ini");
    if (!QFileInfo(path).isFile())
        return baseName;
    const TIniFile file(path, false);
    const QString name =
        file.ReadString(QStringLiteral("Lang"), QStringLiteral("NativeLanguage"), QString());
    // [Lang] NativeLanguage, or the base name when the file lacks it or is no regular file.
    return name.isEmpty() ? baseName : name;
}

QStringList TLanguageTables::ListLanguages() const
{
    QStringList list;
    // Unsorted leaves the order to the file system, and that order decides ties in DetectLanguage.
    const QStringList files =
        QDir(fFolder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        const QString base = BaseNameOf(file);
        // Each entry reads native=base, which DetectLanguage splits at the first "=".
        list.append(NativeLanguageName(base) + QLatin1Char('=') + base);
    }
    return list;
}

QString TLanguageTables::DetectLanguage(const QString& uiLanguageCode) const
{
    const QStringList list = ListLanguages();
    for (const QString& entry : list) {
        const QString native = entry.section(QLatin1Char('='), 0, 0);
        const QString base = entry.section(QLatin1Char('='), 1);
        const TIniFile file(fFolder + base + QStringLiteral(".ini"), false);
        // A file that cannot be read ends the search with English, even if a later file would
        // match.
        if (!file.ReadOk())
            return kEnglish;
        // Example: LangCode=0407|0807| lowercases and splits into 0407, 0807 and an empty piece,
        // which is dropped; the code is lowercased too, so 0C07 matches 0c07.
        QStringList codes =
            file.ReadString(QStringLiteral("Translation"), QStringLiteral("LangCode"), QString())
                .toLower()
                .split(QLatin1Char('|'));
        if (!codes.isEmpty() && codes.last().isEmpty())
            codes.removeLast();
        if (!codes.contains(uiLanguageCode.toLower()))
            continue;
        // The first entry of that native name gives the base name.
        for (const QString& candidate : list) {
            if (candidate.section(QLatin1Char('='), 0, 0) == native)
                return candidate.section(QLatin1Char('='), 1);
        }
    }
    // No file listing the code, or an empty folder, gives English.
    return kEnglish;
}

QString TLanguageTables::LanguageFontName() const
{
    std::lock_guard guard(fLock);
    // Without a current table fixed defaults answer: Tahoma here, 8 for the size and
    // DEFAULT_CHARSET for the charset.
    if (!fCurrent)
        return QStringLiteral("Tahoma");
    const QString lang = QStringLiteral("Lang");
    const QString key = QStringLiteral("DefaultFont");
    // The [Lang] key wins whenever it exists, even with an empty value, which then returns empty
    // rather than the [Translation] one.
    if (fCurrent->ValueExists(lang, key))
        return fCurrent->ReadString(lang, key, QString());
    return fCurrent->ReadString(QStringLiteral("Translation"), key, QStringLiteral("Tahoma"));
}

int TLanguageTables::LanguageFontSize() const
{
    std::lock_guard guard(fLock);
    if (!fCurrent)
        return 8;
    const QString lang = QStringLiteral("Lang");
    const QString key = QStringLiteral("DefaultFontSize");
    // Same order for the size; a value that is no integer gives 8.
    if (fCurrent->ValueExists(lang, key))
        return fCurrent->ReadInteger(lang, key, 8);
    return fCurrent->ReadInteger(QStringLiteral("Translation"), key, 8);
}

QString TLanguageTables::LanguageCharset() const
{
    std::lock_guard guard(fLock);
    static const QStringList kCharsets = {
        QStringLiteral("ANSI_CHARSET"),        QStringLiteral("DEFAULT_CHARSET"),
        QStringLiteral("SYMBOL_CHARSET"),      QStringLiteral("SHIFTJIS_CHARSET"),
        QStringLiteral("HANGEUL_CHARSET"),     QStringLiteral("GB2312_CHARSET"),
        QStringLiteral("CHINESEBIG5_CHARSET"), QStringLiteral("OEM_CHARSET"),
        QStringLiteral("JOHAB_CHARSET"),       QStringLiteral("HEBREW_CHARSET"),
        QStringLiteral("ARABIC_CHARSET"),      QStringLiteral("GREEK_CHARSET"),
        QStringLiteral("TURKISH_CHARSET"),     QStringLiteral("THAI_CHARSET"),
        QStringLiteral("EASTEUROPE_CHARSET"),  QStringLiteral("RUSSIAN_CHARSET"),
        QStringLiteral("MAC_CHARSET"),         QStringLiteral("BALTIC_CHARSET")};
    const QString systemDefault = QStringLiteral("DEFAULT_CHARSET");
    if (!fCurrent)
        return systemDefault;
    // A missing key reads as ANSI_CHARSET, and the name is trimmed before the check.
    const QString name =
        fCurrent
            ->ReadString(QStringLiteral("Translation"), QStringLiteral("DefaultCharSet"),
                         QStringLiteral("ANSI_CHARSET"))
            .trimmed();
    // A listed name is accepted in any letter case and returned upper-case, so greek_charset gives
    // GREEK_CHARSET; anything else gives DEFAULT_CHARSET.
    return kCharsets.contains(name, Qt::CaseInsensitive) ? name.toUpper() : systemDefault;
}

TLanguageTables& LanguageTables()
{
    // Created on the first call, with the Languages/ folder under ProgramFolder(); C++ makes this
    // initialization thread-safe.
    static TLanguageTables tables(ProgramFolder() + QStringLiteral("Languages/"));
    return tables;
}

QString Translate(const QString& section, const QString& key, const QString& def)
{
    // Forwards to the shared tables and so takes the same lock as TLanguageTables::Translate.
    return LanguageTables().Translate(section, key, def);
}
