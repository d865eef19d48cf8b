/*
 * Expands Windows-style %NAME% path tokens into Linux folders. Each TEnvironmentStrings builds its
 * table once. It asks the shell-folder source for every named slot, adds a LOCAL_APPDATA_LOW entry
 * under the profile, then asks the environment source for each listed variable. Register drops
 * empty values and any name already present, ignoring case. ExpandPath replaces every registered
 * token in registration order, also ignoring case. ExpandPathTokens shares one static table built
 * from the Linux sources.
 */
#include "EnvironmentStrings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Token names by CSIDL number; empty slots have no name.
constexpr const char* kShellFolderNames[62] = {"DESKTOP",
                                               "INTERNET",
                                               "PROGRAMS",
                                               "CONTROLS",
                                               "PRINTERS",
                                               "PERSONAL",
                                               "FAVORITES",
                                               "STARTUP",
                                               "RECENT",
                                               "SENDTO",
                                               "BITBUCKET",
                                               "STARTMENU",
                                               "MYDOCUMENTS",
                                               "MYMUSIC",
                                               "MYVIDEO",
                                               "",
                                               "DESKTOPDIRECTORY",
                                               "DRIVES",
                                               "NETWORK",
                                               "NETHOOD",
                                               "FONTS",
                                               "TEMPLATES",
                                               "COMMON_STARTMENU",
                                               "COMMON_PROGRAMS",
                                               "COMMON_STARTUP",
                                               "COMMON_DESKTOPDIRECTORY",
                                               "APPDATA",
                                               "PRINTHOOD",
                                               "LOCAL_APPDATA",
                                               "ALTSTARTUP",
                                               "COMMON_ALTSTARTUP",
                                               "COMMON_FAVORITES",
                                               "INTERNET_CACHE",
                                               "COOKIES",
                                               "HISTORY",
                                               "COMMON_APPDATA",
                                               "WINDOWS",
                                               "SYSTEM",
                                               "PROGRAM_FILES",
                                               "MYPICTURES",
                                               "PROFILE",
                                               "SYSTEMX86",
                                               "PROGRAM_FILESX86",
                                               "PROGRAM_FILES_COMMON",
                                               "PROGRAM_FILES_COMMONX86",
                                               "COMMON_TEMPLATES",
                                               "COMMON_DOCUMENTS",
                                               "COMMON_ADMINTOOLS",
                                               "ADMINTOOLS",
                                               "CONNECTIONS",
                                               "",
                                               "",
                                               "",
                                               "COMMON_MUSIC",
                                               "COMMON_PICTURES",
                                               "COMMON_VIDEO",
                                               "RESOURCES",
                                               "RESOURCES_LOCALIZED",
                                               "COMMON_OEM_LINKS",
                                               "CDBURN_AREA",
                                               "",
                                               "COMPUTERSNEARME"};

// Slots used by name in the constructor: the MyDocuments slot is served by the Personal folder,
// and the Profile folder is the base of LOCAL_APPDATA_LOW.
constexpr int kCsidlPersonal = 5;
constexpr int kCsidlMyDocuments = 12;
constexpr int kCsidlProfile = 40;

// Asked of the environment source after the shell folders. With the Linux sources, HOMEDRIVE,
// HOMEPATH, PUBLIC, SystemDrive, ProgramW6432 and CommonProgramW6432 get no value, so their tokens
// stay in the text.
constexpr const char* kEnvironmentNames[] = {"ALLUSERSPROFILE",
                                             "CommonProgramFiles",
                                             "HOMEDRIVE",
                                             "HOMEPATH",
                                             "LOCALAPPDATA",
                                             "ProgramData",
                                             "ProgramFiles",
                                             "PUBLIC",
                                             "SystemDrive",
                                             "SystemRoot",
                                             "TEMP",
                                             "TMP",
                                             "USERPROFILE",
                                             "windir",
                                             "ProgramW6432",
                                             "CommonProgramW6432"};

QString Location(QStandardPaths::StandardLocation location)
{
    // writableLocation gives an empty string when Qt cannot determine the location, and Register
    // then skips that token.
    return QStandardPaths::writableLocation(location);
}

// The templates folder has no QStandardPaths entry; read it from the user-dirs file.
QString TemplatesFolder()
{
    // The user-dirs file sits in the generic configuration folder, usually ~/.config.
    QFile file(Location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Built once per process. Only the first matching line counts:
        // XDG_TEMPLATES_DIR="$HOME/Templates" gives the home path plus "/Templates", and cleanPath
        // removes doubled or trailing separators.
        static const QRegularExpression line(
            QStringLiteral(R"re(^\s*XDG_TEMPLATES_DIR\s*=\s*"([^"]*)")re"));
        while (!file.atEnd()) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch()) {
                QString value = match.captured(1);
                value.replace(QStringLiteral("$HOME"), QDir::homePath());
                return QDir::cleanPath(value);
            }
        }
    }
    // A missing file, or a file without a matching line, falls back to Templates under the home
    // folder.
    return QDir::homePath() + QStringLiteral("/Templates");
}

QString LinuxShellFolder(int csidl)
{
    // Cases are slots of kShellFolderNames; for example slot 38, PROGRAM_FILES, gives "/opt", and
    // slot 28, LOCAL_APPDATA, gives the generic data folder.
    switch (csidl) {
    case 0:  // DESKTOP
    case 16: // DESKTOPDIRECTORY
        return Location(QStandardPaths::DesktopLocation);
    case kCsidlPersonal:
        return Location(QStandardPaths::DocumentsLocation);
    case 13:
        return Location(QStandardPaths::MusicLocation);
    case 14:
        return Location(QStandardPaths::MoviesLocation);
    case 39:
        return Location(QStandardPaths::PicturesLocation);
    case 21:
        return TemplatesFolder();
    case 20:
        return Location(QStandardPaths::FontsLocation);
    case 26:
        return Location(QStandardPaths::GenericConfigLocation);
    case 28:
        return Location(QStandardPaths::GenericDataLocation);
    case 32:
        return Location(QStandardPaths::GenericCacheLocation);
    case 35:
        return QStringLiteral("/var/lib");
    case 36:
        return QStringLiteral("/usr");
    case 37:
        return QStringLiteral("/usr/lib");
    case 38:
        return QStringLiteral("/opt");
    case 43:
        return QStringLiteral("/usr/share");
    case kCsidlProfile:
        return QDir::homePath();
    default:
        return {}; // virtual or all-users folders with no Linux counterpart
    }
}

// Names not listed here return empty and are never registered.
QString LinuxEnvironment(const QString& name)
{
    if (name == u"ALLUSERSPROFILE" || name == u"ProgramData")
        return QStringLiteral("/var/lib");
    if (name == u"CommonProgramFiles")
        return QStringLiteral("/usr/share");
    if (name == u"LOCALAPPDATA")
        return Location(QStandardPaths::GenericDataLocation);
    if (name == u"ProgramFiles")
        return QStringLiteral("/opt");
    if (name == u"SystemRoot" || name == u"windir")
        return QStringLiteral("/usr");
    if (name == u"TEMP" || name == u"TMP")
        return QDir::tempPath();
    if (name == u"USERPROFILE")
        return QDir::homePath();
    return {};
}

} // namespace

TEnvironmentStrings::TSources TEnvironmentStrings::LinuxSources()
{
    // The two plain functions become the source callbacks.
    return {LinuxShellFolder, LinuxEnvironment};
}

TEnvironmentStrings::TEnvironmentStrings() : TEnvironmentStrings(LinuxSources()) {}

TEnvironmentStrings::TEnvironmentStrings(const TSources& sources)
{
    // Slot 12 (MYDOCUMENTS) is asked for slot 5's folder, so %MYDOCUMENTS% and %PERSONAL% expand
    // alike; slots with an empty name are skipped.
    for (int csidl = 0; csidl < 62; ++csidl) {
        const QString name = QString::fromLatin1(kShellFolderNames[csidl]);
        if (name.isEmpty())
            continue;
        Register(name, sources.ShellFolder(csidl == kCsidlMyDocuments ? kCsidlPersonal : csidl));
    }
    const QString profile = sources.ShellFolder(kCsidlProfile);
    // With an empty profile folder the value becomes "/AppData/LocalLow".
    const QString localLow = profile + QStringLiteral("/AppData/LocalLow");
    // Registered even without a profile folder, so it never depends on the first-wins rule.
    fRecords.push_back(std::make_unique<TEnvironmentStringRec>(
        TEnvironmentStringRec{QStringLiteral("LOCAL_APPDATA_LOW"), localLow}));
    PathList.append(fRecords.back().get());
    // Variables come after the shell folders, so a shell-folder name would win over a variable
    // whose name matches it ignoring case.
    for (const char* variable : kEnvironmentNames) {
        const QString name = QString::fromLatin1(variable);
        Register(name, sources.Environment(name));
    }
}

TEnvironmentStrings::~TEnvironmentStrings() = default;

void TEnvironmentStrings::Register(const QString& name, const QString& value)
{
    // Dropping empty values leaves an unknown token in the text, and DefaultExcludedFolders uses
    // that to leave such entries out.
    if (value.isEmpty())
        return;
    for (const TEnvironmentStringRec* rec : PathList) {
        if (rec->Name.compare(name, Qt::CaseInsensitive) == 0)
            return; // the first registration wins
    }
    // Records are owned through unique_ptr in fRecords, so the raw pointers in PathList stay valid
    // as the vector grows.
    fRecords.push_back(std::make_unique<TEnvironmentStringRec>(TEnvironmentStringRec{name, value}));
    PathList.append(fRecords.back().get());
}

QString TEnvironmentStrings::ExpandPath(const QString& text) const
{
    QString result = text;
    // Each token is replaced wherever it appears, ignoring case; with the Linux sources
    // "%SystemRoot%/x" and "%systemroot%/x" both give "/usr/x". Tokens without a record stay as
    // they are.
    for (const TEnvironmentStringRec* rec : PathList) {
        const QString token = QLatin1Char('%') + rec->Name + QLatin1Char('%');
        result.replace(token, rec->Value, Qt::CaseInsensitive);
    }
    return result;
}

QString ExpandPathTokens(const QString& text)
{
    // Built on the first call, with C++'s thread-safe static initialisation, and reused by every
    // later call.
    static const TEnvironmentStrings table;
    return table.ExpandPath(text);
}
