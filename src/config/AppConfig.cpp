/*
 * Loads and saves the program's settings in Config.ini, and reads single keys from it without
 * creating anything. LoadAppConfig resets the struct and picks the data folder, creating it when
 * needed. It then reads every key with its default, fills in the default exclusions when the file
 * never had an exclusion section, and gets or makes an install id through the environment's
 * callbacks. WriteAppConfig is shared by SaveAppConfig, which writes to disk only when the
 * existing file could be read, and by AppConfigText, which builds the same content as text. List
 * sections are erased and rebuilt, so their entries keep their order and letter case.
 */
#include "AppConfig.h"

#include "AppPaths.h"
#include "EnvironmentStrings.h"
#include "IniFile.h"
#include "LanguageTables.h"
#include "platform/RegFun.h"

#include <algorithm>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// Section names of Config.ini; in the list sections every entry is a key of its own, and only the
// kInKey entries carry a value, their id.
const QString kGeneral = QStringLiteral("General");
const QString kAdvanced = QStringLiteral("AdvSettings");
const QString kInPath = QStringLiteral("InPath");
const QString kUserPath = QStringLiteral("UserPath");
const QString kInKey = QStringLiteral("InKey");
const QString kExPath = QStringLiteral("ExPath");
const QString kExKey = QStringLiteral("ExKey");
const QString kProtectPath = QStringLiteral("ProtectPath");
const QString kWindow = QStringLiteral("Window");

// stable_sort keeps entries that compare equal ignoring case, such as "Docs" and "docs", in the
// order they had before.
void SortIgnoringCase(QStringList& list)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

QString VersionText(const TFixedFileInfo& info)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(info.dwFileVersionMS >> 16)
        .arg(info.dwFileVersionMS & 0xFFFF)
        .arg(info.dwFileVersionLS >> 16)
        .arg(info.dwFileVersionLS & 0xFFFF);
}

// A Config.ini beside the executable makes that folder the data folder (portable use); otherwise
// the Twinscout folder under AppDataDir is used and created. The log folder is created in both
// cases, and mkpath failures are not reported here.
void ChooseDataFolder(TAppConfig& config, const TConfigEnvironment& environment)
{
    if (QFileInfo::exists(environment.ExecutableFolder + QStringLiteral("Config.ini"))) {
        config.DataPath = environment.ExecutableFolder;
    } else {
        config.DataPath = environment.AppDataDir + QStringLiteral("Twinscout/");
        QDir().mkpath(config.DataPath);
    }
    config.LogPath = config.DataPath + QStringLiteral("log/");
    QDir().mkpath(config.LogPath);
    config.ConfigFile = config.DataPath + QStringLiteral("Config.ini");
}

// "a;b;" gives a and b; "a;;b" gives a, "" and b: pieces between separators always count,
// the rest after the last one only when it is not empty.
QStringList SplitMasks(const QString& masks)
{
    // Qt's split keeps empty pieces, so "a;;b" gives three and "a;b;" gives a trailing empty one
    // that is dropped; an empty text gives one empty piece, which is dropped too, leaving an empty
    // list.
    QStringList pieces = masks.split(QLatin1Char(';'));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

TWindowSettings ReadWindowSettings(const TIniFile64& ini)
{
    TWindowSettings window;
    // Missing keys read as 0, so a file without [Window] gives a rectangle of zero width, which is
    // not valid, and Normal stays empty.
    const QRect normal(ini.ReadInteger(kWindow, QStringLiteral("Left"), 0),
                       ini.ReadInteger(kWindow, QStringLiteral("Top"), 0),
                       ini.ReadInteger(kWindow, QStringLiteral("Width"), 0),
                       ini.ReadInteger(kWindow, QStringLiteral("Height"), 0));
    if (normal.isValid())
        window.Normal = normal;
    window.Maximized = ini.ReadBool(kWindow, QStringLiteral("Maximized"), false);
    window.Columns = ini.ReadString(kWindow, QStringLiteral("Columns"), QString());
    // The splitter state is binary and is stored as Base64 text; a missing key decodes to an empty
    // array.
    window.Splitter = QByteArray::fromBase64(
        ini.ReadString(kWindow, QStringLiteral("Splitter"), QString()).toLatin1());
    return window;
}

void WriteWindowSettings(const TWindowSettings& window, TIniFile64& ini)
{
    // Never stored: the file keeps no section for it.
    if (!window.Normal.isValid())
        return;
    ini.WriteInteger(kWindow, QStringLiteral("Left"), window.Normal.x());
    ini.WriteInteger(kWindow, QStringLiteral("Top"), window.Normal.y());
    ini.WriteInteger(kWindow, QStringLiteral("Width"), window.Normal.width());
    ini.WriteInteger(kWindow, QStringLiteral("Height"), window.Normal.height());
    ini.WriteBool(kWindow, QStringLiteral("Maximized"), window.Maximized);
    ini.WriteString(kWindow, QStringLiteral("Columns"), window.Columns);
    ini.WriteString(kWindow, QStringLiteral("Splitter"),
                    QString::fromLatin1(window.Splitter.toBase64()));
}

void ReadIncludeSets(TAppConfig& config, const TIniFile64& ini)
{
    // Each set with its own id: two sets whose masks differ only in letter case are two sets.
    const QList<TIniEntry> sets = ini.ReadSectionEntries(kInKey);
    // Each entry's key holds the masks and its value the id; entries without an id get one from
    // their position, so positions 0 and 1 become "7" and "8".
    for (qsizetype i = 0; i < sets.size(); ++i) {
        QString id = sets.at(i).Value;
        if (id.isEmpty())
            id = QString::number(i + 7);
        config.includeKeywordsCustom.append(sets.at(i).Key + QLatin1Char('=') + id);
        // CheckedIncludes is framed by commas, as in ",7,8,", so searching for ",7," cannot match
        // inside ",17,". Only checked sets add their split masks to includeKeywords.
        if (config.CheckedIncludes.contains(QLatin1Char(',') + id + QLatin1Char(',')))
            config.includeKeywords.append(SplitMasks(sets.at(i).Key));
    }
}

} // namespace

TConfigEnvironment TConfigEnvironment::ForThisProgram(TLanguageTables* languages)
{
    TConfigEnvironment environment;
    environment.ExecutableFolder = ::ExecutableFolder();
    environment.AppDataDir = ::AppDataDir();
    environment.Languages = languages;
    environment.UiLanguageCode = ::UiLanguageCode();
    // The install id lives in the registry, so it survives a new Config.ini.
    const QString key = QStringLiteral("SOFTWARE\\Pellworks\\TSC");
    // The key is captured by value, so the callbacks stay usable after this function returns; the
    // load calls them only when they are set.
    environment.ReadSetupGuid = [key] {
        return GetRegString(HKEY_CURRENT_USER, key, QStringLiteral("guid"));
    };
    environment.WriteSetupGuid = [key](const QString& guid) {
        return WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("guid"), guid);
    };
    return environment;
}

QStringList DefaultExcludedFolders()
{
    static const char* const kDefaults[] = {"%systemroot%",
                                            "%appdata%",
                                            "%programdata%",
                                            "%PROGRAM_FILES_COMMON%",
                                            "%PROGRAM_FILES_COMMONX86%",
                                            "%PROGRAM_FILESX86%",
                                            "%PROGRAM_FILES%",
                                            "%localappdata%",
                                            "%HOMEDRIVE%\\Windows.old"};
    QStringList folders;
    // Each token goes through ExpandPathTokens; for example %PROGRAM_FILES_COMMON% becomes
    // "/usr/share", while %HOMEDRIVE% gets no Linux value, so the Windows.old entry keeps a "%"
    // and is left out. Two tokens that expand to the same folder add it once.
    for (const char* token : kDefaults) {
        const QString folder = ExpandPathTokens(QString::fromLatin1(token));
        // A token without a Linux counterpart stays in the text: leave that one out.
        if (!folder.contains(QLatin1Char('%')) && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

void AddProtectedFolder(TAppConfig& config, const QString& folder)
{
    // This repeat check is case-sensitive, unlike the sort that follows.
    if (config.protectPath.contains(folder))
        return;
    config.protectPath.append(folder);
    SortIgnoringCase(config.protectPath);
}

void AddExcludedFolder(TAppConfig& config, const QString& folder)
{
    // Linux folder names keep their letter case, so only an identical entry is a repeat.
    if (config.excludePathCustom.contains(folder))
        return;
    config.excludePathCustom.append(folder);
    SortIgnoringCase(config.excludePathCustom);
}

void LoadAppConfig(TAppConfig& config, const TConfigEnvironment& environment)
{
    // Resetting first means every setting the file lacks takes the struct's default, whatever the
    // config held before the call.
    config = TAppConfig();
    // The version is read from the running executable, found through /proc/self/exe.
    config.AppInfo =
        GetFileFixedVersion(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    ChooseDataFolder(config, environment);
    const TIniFile64 ini(config.ConfigFile, false);

    config.Lang = ini.ReadString(kGeneral, QStringLiteral("Language"), QString());
    // Without language tables the stored language is kept as it is, possibly empty, and no
    // language file is selected.
    if (environment.Languages) {
        if (config.Lang.isEmpty())
            config.Lang = environment.Languages->DetectLanguage(environment.UiLanguageCode);
        environment.Languages->SelectLanguageFile(config.Lang);
    }
    config.bCheckNews = ini.ReadBool(kGeneral, QStringLiteral("CheckNews"), true);
    config.AutoUpdate = ini.ReadInteger(kGeneral, QStringLiteral("AutoUpdate"), 0);
    config.MsgIds = ini.ReadString(kGeneral, QStringLiteral("MSGIDs"), QString());
    config.SetupVer = ini.ReadString(kGeneral, QStringLiteral("SetupVer"), QString());
    config.RecycleDelete = ini.ReadBool(kGeneral, QStringLiteral("RecycleDelete"), true);
    config.AutoBackup = ini.ReadBool(kGeneral, QStringLiteral("AutoBackup"), false);
    // The backup folder defaults to the data folder chosen above, so ChooseDataFolder must run
    // before this read.
    config.backPath = ini.ReadString(kGeneral, QStringLiteral("backPath"), config.DataPath);
    config.LastUpdate = ini.ReadFloat(kGeneral, QStringLiteral("LastUpdate"), 0);
    config.GroupColor1 = ini.ReadInteger(kGeneral, QStringLiteral("Color1"), 14211288);
    config.GroupColor2 = ini.ReadInteger(kGeneral, QStringLiteral("Color2"), 16711422);
    config.CheckedIncludes = ini.ReadString(kGeneral, QStringLiteral("InCheck"), QString());
    config.preview = ini.ReadBool(kGeneral, QStringLiteral("preview"), true);
    config.DigestCache = ini.ReadBool(kGeneral, QStringLiteral("DigestCache"), true);
    config.FontSize = ini.ReadInteger(kGeneral, QStringLiteral("FontSize"), 0);
    config.keep = ini.ReadInteger(kGeneral, QStringLiteral("Keep"), 1);
    config.Window = ReadWindowSettings(ini);
    config.CompareMode = ini.ReadInteger(kAdvanced, QStringLiteral("CompareMode"), 0);
    // Stored values outside 0..64 are clamped, so 80 becomes 64 and -3 becomes 0.
    config.Similarity = std::clamp(
        ini.ReadInteger(kAdvanced, QStringLiteral("Similarity"), kSimilarityNormal), 0, 64);
    config.MinSize = ini.ReadInt64(kAdvanced, QStringLiteral("MinSize"), -1);
    config.Min_str = ini.ReadString(kAdvanced, QStringLiteral("MinStr"), QString());
    config.MaxSize = ini.ReadInt64(kAdvanced, QStringLiteral("MaxSize"), -1);
    config.Max_str = ini.ReadString(kAdvanced, QStringLiteral("MaxStr"), QString());

    // ReadIncludeSets relies on CheckedIncludes, which was read above.
    config.includePath = ini.ReadSection(kInPath);
    config.includePathCustom = ini.ReadSection(kUserPath);
    ReadIncludeSets(config, ini);
    config.excludePathCustom = ini.ReadSection(kExPath);
    SortIgnoringCase(config.excludePathCustom);
    // A section without entries is a user who removed every exclusion; only a file that never
    // had the section gets the defaults.
    if (!ini.SectionExists(kExPath)) {
        // The defaults go through AddExcludedFolder, so they stay sorted and are added only once.
        for (const QString& folder : DefaultExcludedFolders())
            AddExcludedFolder(config, folder);
    }
    config.excludeKeywordsCustom = ini.ReadSection(kExKey);
    config.protectPath = ini.ReadSection(kProtectPath);
    // removeDuplicates drops only exact repeats; entries that differ in letter case both stay.
    SortIgnoringCase(config.protectPath);
    config.protectPath.removeDuplicates();
    // Read only: these keys are set by hand and stay as they are in the file.
    const QString online = QStringLiteral("Online");
    config.StatisticsHost = ini.ReadString(online, QStringLiteral("StatisticsHost"), QString());
    config.WebsiteHost = ini.ReadString(online, QStringLiteral("WebsiteHost"), QString());
    config.ForumHost = ini.ReadString(online, QStringLiteral("ForumHost"), QString());
    config.RegionalHost = ini.ReadString(online, QStringLiteral("RegionalHost"), QString());
    config.UpdateHost = ini.ReadString(online, QStringLiteral("UpdateHost"), QString());
    config.SupportHost = ini.ReadString(online, QStringLiteral("SupportHost"), QString());

    // A missing read callback, or an empty id from it, leads to a new upper-case UUID in braces.
    // When the write fails, the next load makes yet another id.
    if (environment.ReadSetupGuid)
        config.SetupGUID = environment.ReadSetupGuid();
    if (config.SetupGUID.isEmpty()) {
        config.SetupGUID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        if (environment.WriteSetupGuid)
            environment.WriteSetupGuid(config.SetupGUID); // a failure is ignored
    }

    const QString version = VersionText(config.AppInfo);
    // A first run or a changed version starts the install report, when a callback is set, with
    // product number 9; the last argument marks a new user when no SetupVer was stored. SetupVer
    // changes only in memory and reaches the file on the next save.
    if (version != config.SetupVer) {
        if (environment.StartInstallReport)
            environment.StartInstallReport(config.StatisticsHost, 9, version, config.SetupGUID,
                                           config.SetupVer.isEmpty());
        config.SetupVer = version;
    }
}

namespace {

// Writes the keys in the sections the load reads. The Online hosts, SetupGUID and includeKeywords
// are never written; includeKeywords is rebuilt on load from includeKeywordsCustom and
// CheckedIncludes.
void WriteAppConfig(const TAppConfig& config, TIniFile64& ini)
{
    ini.WriteString(kGeneral, QStringLiteral("Language"), config.Lang);
    ini.WriteBool(kGeneral, QStringLiteral("CheckNews"), config.bCheckNews);
    ini.WriteInteger(kGeneral, QStringLiteral("AutoUpdate"), config.AutoUpdate);
    ini.WriteString(kGeneral, QStringLiteral("MSGIDs"), config.MsgIds);
    ini.WriteString(kGeneral, QStringLiteral("SetupVer"), config.SetupVer);
    ini.WriteBool(kGeneral, QStringLiteral("RecycleDelete"), config.RecycleDelete);
    ini.WriteBool(kGeneral, QStringLiteral("AutoBackup"), config.AutoBackup);
    ini.WriteString(kGeneral, QStringLiteral("backPath"), config.backPath);
    ini.WriteFloat(kGeneral, QStringLiteral("LastUpdate"), config.LastUpdate);
    ini.WriteInteger(kGeneral, QStringLiteral("Color1"), config.GroupColor1);
    ini.WriteInteger(kGeneral, QStringLiteral("Color2"), config.GroupColor2);
    ini.WriteString(kGeneral, QStringLiteral("InCheck"), config.CheckedIncludes);
    ini.WriteBool(kGeneral, QStringLiteral("preview"), config.preview);
    ini.WriteBool(kGeneral, QStringLiteral("DigestCache"), config.DigestCache);
    ini.WriteInteger(kGeneral, QStringLiteral("FontSize"), config.FontSize);
    ini.WriteInteger(kGeneral, QStringLiteral("Keep"), config.keep);
    WriteWindowSettings(config.Window, ini);
    ini.WriteInteger(kAdvanced, QStringLiteral("CompareMode"), config.CompareMode);
    ini.WriteInteger(kAdvanced, QStringLiteral("Similarity"), config.Similarity);
    ini.WriteInt64(kAdvanced, QStringLiteral("MinSize"), config.MinSize);
    ini.WriteString(kAdvanced, QStringLiteral("MinStr"), config.Min_str);
    ini.WriteInt64(kAdvanced, QStringLiteral("MaxSize"), config.MaxSize);
    ini.WriteString(kAdvanced, QStringLiteral("MaxStr"), config.Max_str);

    // The table holds references into `config` and to the section names, so it is used only within
    // this call.
    const struct
    {
        const QString& Section;
        const QStringList& Entries;
        bool WithValue;
    } lists[] = {
        {kInPath, config.includePath, false},          {kUserPath, config.includePathCustom, false},
        {kInKey, config.includeKeywordsCustom, true},  {kExPath, config.excludePathCustom, false},
        {kExKey, config.excludeKeywordsCustom, false}, {kProtectPath, config.protectPath, false}};
    for (const auto& list : lists) {
        // The header stays even for an empty list, and every entry is a key of its own: no two
        // are merged, whatever their letter case.
        ini.EraseSection(list.Section);
        ini.AddSection(list.Section);
        for (const QString& entry : list.Entries) {
            // The id is a number; the masks before it may hold "=" themselves.
            const qsizetype equals = list.WithValue ? entry.lastIndexOf(QLatin1Char('=')) : -1;
            if (equals >= 0)
                ini.AppendKey(list.Section, entry.left(equals), entry.mid(equals + 1));
            else
                ini.AppendKey(list.Section, entry, QString());
        }
    }
}

} // namespace

bool SaveAppConfig(const TAppConfig& config)
{
    // The folder is created first, so a first save into a new data folder can succeed.
    if (!QDir().mkpath(config.DataPath))
        return false;
    // Everything is prepared in memory and written once, so the file is never half-written.
    TIniFile64 ini(config.ConfigFile, false);
    // A file that is there but cannot be read is not replaced: its settings would be lost.
    if (!ini.ReadOk())
        return false;
    WriteAppConfig(config, ini);
    return ini.UpdateFile();
}

QString AppConfigText(const TAppConfig& config)
{
    // No file name is given; only the text that WriteAppConfig builds is returned.
    TIniFile64 ini(QString(), false);
    WriteAppConfig(config, ini);
    return ini.Text();
}

namespace {

QString ConfigFileToRead(const TConfigEnvironment& environment)
{
    // The same choice as ChooseDataFolder, but no folder is created when neither file exists.
    QString file = environment.ExecutableFolder + QStringLiteral("Config.ini");
    if (!QFileInfo::exists(file))
        file = environment.AppDataDir + QStringLiteral("Twinscout/Config.ini");
    return file;
}

} // namespace

QString ConfiguredLanguage(const TConfigEnvironment& environment)
{
    return TIniFile(ConfigFileToRead(environment), false)
        .ReadString(kGeneral, QStringLiteral("Language"), QString());
}

bool ConfiguredDigestCache(const TConfigEnvironment& environment)
{
    // The default true matches the one LoadAppConfig uses for DigestCache.
    return TIniFile(ConfigFileToRead(environment), false)
        .ReadBool(kGeneral, QStringLiteral("DigestCache"), true);
}
