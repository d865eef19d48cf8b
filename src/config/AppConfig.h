#pragma once

#include "platform/DateTime.h"
#include "PublicFuns.h"
#include "search/Similarity.h"

#include <functional>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

class TLanguageTables;

// How the main window was left: its normal place and size (position and size of its inside, in
// logical pixels; empty: never stored), maximised or not, the result list's columns in shown
// order with their widths ("1:200,0:381,..."), and the list/preview splitter's saved state.
// Section [Window] of Config.ini.
struct TWindowSettings
{
    QRect Normal;
    bool Maximized = false;
    QString Columns;
    QByteArray Splitter;
};

// Every setting of the program; loaded from Config.ini at start and saved at exit.
struct TAppConfig
{
    TFixedFileInfo AppInfo;
    QString Lang;
    bool bCheckNews = true;
    int AutoUpdate = 0;
    QString MsgIds;
    QString SetupVer;
    QString SetupGUID;
    QString ConfigFile;
    QString DataPath; // ends with "/"
    QString LogPath;  // DataPath + "log/"
    TDateTime LastUpdate = 0;
    int GroupColor1 = 14211288;
    int GroupColor2 = 16711422;
    bool RecycleDelete = true;
    bool AutoBackup = false;
    QString backPath;
    int CompareMode = 0;
    // How far apart two picture fingerprints may be (bits of 64) to count as the same picture.
    int Similarity = kSimilarityNormal;
    qint64 MinSize = -1;
    QString Min_str;
    qint64 MaxSize = -1;
    QString Max_str;
    int keep = 1;
    QStringList includePath;
    QStringList includePathCustom;
    QStringList includeKeywords;
    QStringList includeKeywordsCustom; // "masks=id"
    QStringList excludePathCustom;
    QStringList excludeKeywordsCustom;
    // Files under these folders are always kept; copies of them elsewhere can go. Sorted.
    QStringList protectPath;
    QString CheckedIncludes; // ",7,8,"
    bool preview = true;
    // Keep file digests between runs, so unchanged files are not read again.
    bool DigestCache = true;
    int FontSize = 0;
    TWindowSettings Window;
    // Where install reports go ("Online"/"StatisticsHost"); empty: none is sent.
    QString StatisticsHost;
    // Where the Help menu's links point ("Online"; read only, like StatisticsHost); empty: the
    // entry is disabled.
    QString WebsiteHost;
    QString ForumHost;
    QString RegionalHost;
    // The update and news service and the support site ("Online"; read only); empty: no check
    // is made and the support center is not offered.
    QString UpdateHost;
    QString SupportHost;
};

// What the load needs from outside; tests give their own.
struct TConfigEnvironment
{
    QString ExecutableFolder; // with "/"; Config.ini here means portable use
    QString AppDataDir;       // the user's configuration folder, with "/"
    TLanguageTables* Languages = nullptr;
    QString UiLanguageCode; // "0409"
    std::function<QString()> ReadSetupGuid;
    std::function<bool(const QString&)> WriteSetupGuid;
    // Host, product number, version text, install id, new user. Only the window sends the
    // report, so that the command line needs no network library.
    std::function<void(const QString&, int, const QString&, const QString&, bool)>
        StartInstallReport;

    // This machine: the program's folder, the XDG configuration folder, the registry; no
    // install report.
    static TConfigEnvironment ForThisProgram(TLanguageTables* languages);
};

// Chooses the data folder and reads Config.ini; a missing or broken file gives the defaults of
// what it lacks. Never fails.
void LoadAppConfig(TAppConfig& config, const TConfigEnvironment& environment);
// Writes the whole file in one step; false (and the old file untouched) when it cannot.
bool SaveAppConfig(const TAppConfig& config);
// The settings as Save writes them, in file order.
QString AppConfigText(const TAppConfig& config);
// The language Config.ini names, read without creating anything; empty when none.
QString ConfiguredLanguage(const TConfigEnvironment& environment);
// Whether Config.ini keeps digests between runs (the default), read without creating anything.
bool ConfiguredDigestCache(const TConfigEnvironment& environment);
// Adds a folder to the exclusions, keeping them sorted; an equal entry is not added again.
void AddExcludedFolder(TAppConfig& config, const QString& folder);
// Adds a folder to the protected ones, keeping them sorted; an equal entry is not added again.
void AddProtectedFolder(TAppConfig& config, const QString& folder);
// The default exclusions of this machine (tokens that do not expand are left out).
QStringList DefaultExcludedFolders();
