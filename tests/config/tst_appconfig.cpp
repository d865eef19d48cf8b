// Config.ini: the data folder, defaults, the list sections, the id rule, the version check and
// the round trip through a save, for list entries of any text.
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "config/LanguageTables.h"
#include "config/LosslessUtf8.h"
#include "FixtureTree.h"
#include "platform/RegFun.h"
#include "platform/RegistryApi.h"
#include "platform/RegistryStore.h"

namespace {

// One recorded StartInstallReport call, its arguments in call order.
struct TReportCall
{
    QString Host;
    int Product = 0;
    QString Version;
    QString Guid;
    bool NewUser = false;
};

// A sandbox for each test: a temporary tree with program/ and config/ folders, fake storage for
// the install id, and a log of install reports. All of these are reached through the environment
// that Environment() returns.
struct TSetup
{
    TFixtureTree Tree;
    QString StoredGuid;
    QList<TReportCall> Reports;

    TConfigEnvironment Environment()
    {
        TConfigEnvironment environment;
        environment.ExecutableFolder = Tree.Path("program/");
        environment.AppDataDir = Tree.Path("config/");
        environment.UiLanguageCode = "0409";
        // The lambdas capture `this`, so the environment must not outlive the TSetup; a write
        // lands in StoredGuid, which the next load reads back.
        environment.ReadSetupGuid = [this] { return StoredGuid; };
        environment.WriteSetupGuid = [this](const QString& guid) {
            StoredGuid = guid;
            return true;
        };
        environment.StartInstallReport = [this](const QString& host, int product,
                                                const QString& version, const QString& guid,
                                                bool newUser) {
            Reports.append({host, product, version, guid, newUser});
        };
        return environment;
    }
    QString UserConfig(const QByteArray& content)
    {
        // Config.ini under the per-user data folder, which the tests below show is used when no
        // Config.ini sits beside the program.
        return Tree.Write("config/Twinscout/Config.ini", content);
    }
};

// The lists Config.ini stores, in the order of their sections.
QList<QStringList> StoredLists(const TAppConfig& config)
{
    // Lets one comparison cover every stored list between two loads.
    return {config.includePath,       config.includePathCustom,     config.includeKeywordsCustom,
            config.excludePathCustom, config.excludeKeywordsCustom, config.protectPath};
}

} // namespace

// Each slot is a Qt Test case; a _data slot supplies the rows for the slot of the same name.
class TestAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutAFile();
    void portableCopyKeepsItsDataBesideTheProgram();
    void sizes_data();
    void sizes();
    void includeSetsAndChecks();
    void excludedFoldersFromTheFile();
    void saveAndLoadAgain();
    void listsKeepAnyEntry_data();
    void listsKeepAnyEntry();
    void caseVariantsStayApart();
    void removedExclusionsStayRemoved();
    void versionChangeStartsTheReportOnce();
    void brokenOrUnreadableFiles();
    void strangeConfigIsKept_data();
    void strangeConfigIsKept();
    void installIdLivesInTheRegistry();
};

void TestAppConfig::defaultsWithoutAFile()
{
    TSetup setup;
    TAppConfig config;
    // With no Config.ini anywhere, the data folder becomes <AppDataDir>Twinscout/, and the load
    // creates its log folder and a new install id.
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.DataPath, setup.Tree.Path("config/Twinscout/"));
    QCOMPARE(config.LogPath, config.DataPath + "log/");
    QVERIFY(QFileInfo(config.LogPath).isDir());
    QCOMPARE(config.ConfigFile, config.DataPath + "Config.ini");
    QCOMPARE(config.backPath, config.DataPath);
    QCOMPARE(config.RecycleDelete, true);
    QCOMPARE(config.AutoBackup, false);
    QCOMPARE(config.GroupColor1, 14211288);
    QCOMPARE(config.GroupColor2, 16711422);
    QCOMPARE(config.keep, 1);
    // -1 is what an unset or unreadable size loads as, as sizes() also shows.
    QCOMPARE(config.MinSize, qint64(-1));
    QCOMPARE(config.MaxSize, qint64(-1));
    QVERIFY(config.preview);
    QVERIFY(config.DigestCache);
    QVERIFY(config.Window.Normal.isNull() && !config.Window.Maximized);
    // The defaults that have a Linux counterpart, sorted.
    QStringList expected = DefaultExcludedFolders();
    // Six defaults. When the file has no [ExPath] section, excludePathCustom receives them in
    // case-insensitive order.
    QCOMPARE(expected.size(), 6);
    QVERIFY(expected.contains("/usr") && expected.contains("/opt") &&
            expected.contains("/var/lib"));
    QCOMPARE(config.excludePathCustom.size(), 6);
    for (qsizetype i = 1; i < config.excludePathCustom.size(); ++i)
        QVERIFY(config.excludePathCustom.at(i - 1).compare(config.excludePathCustom.at(i),
                                                           Qt::CaseInsensitive) <= 0);
    // A braced GUID is 36 characters plus two braces; the same id must also have been handed to
    // WriteSetupGuid.
    QVERIFY(config.SetupGUID.startsWith('{') && config.SetupGUID.size() == 38);
    QCOMPARE(setup.StoredGuid, config.SetupGUID);
}

void TestAppConfig::portableCopyKeepsItsDataBesideTheProgram()
{
    TSetup setup;
    // A Config.ini beside the program wins: data and logs stay in program/, and no per-user folder
    // is created.
    setup.Tree.Write("program/Config.ini", "[General]\nKeep=5\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.DataPath, setup.Tree.Path("program/"));
    QVERIFY(QFileInfo(setup.Tree.Path("program/log")).isDir());
    QCOMPARE(config.keep, 5);
    QVERIFY(!QFileInfo::exists(setup.Tree.Path("config/Twinscout")));
}

void TestAppConfig::sizes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("size");
    // Both 0x and $ mark hexadecimal, so 0x400 and $400 load as 1024. Unreadable text loads as -1,
    // and 8589934592 (2^33) shows that sizes are read as 64-bit.
    QTest::newRow("0x prefix") << QByteArray("0x400") << qint64(1024);
    QTest::newRow("dollar prefix") << QByteArray("$400") << qint64(1024);
    QTest::newRow("not a number") << QByteArray("abc") << qint64(-1);
    QTest::newRow("beyond 32 bits") << QByteArray("8589934592") << qint64(8589934592);
}

void TestAppConfig::sizes()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, size);
    TSetup setup;
    setup.UserConfig("[AdvSettings]\nMinSize=" + value + "\nMaxSize=" + value + "\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.MinSize, size);
    QCOMPARE(config.MaxSize, size);
}

void TestAppConfig::includeSetsAndChecks()
{
    TSetup setup;
    // InCheck lists the checked ids between commas, here 7 and 12. The entry with no id comes out
    // as id 7, and set 9 is unchecked, so it stays out of includeKeywords.
    setup.UserConfig("[General]\nInCheck=,7,12,\n"
                     "[InKey]\n*.jpg;*.png=\n*.doc=9\n*.a;;*.b;=12\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.includeKeywordsCustom,
             QStringList({"*.jpg;*.png=7", "*.doc=9", "*.a;;*.b;=12"}));
    // includeKeywords splits only the checked sets, in file order. The empty piece between ";;" is
    // kept, while the trailing ";" adds nothing.
    QCOMPARE(config.includeKeywords, QStringList({"*.jpg", "*.png", "*.a", "", "*.b"}));
}

void TestAppConfig::excludedFoldersFromTheFile()
{
    TSetup setup;
    // %appdata% is kept as written, not expanded.
    setup.UserConfig("[ExPath]\n/srv/b=\n%appdata%=\n/srv/A=\n[ExKey]\n*.tmp=\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    // Entries from the file are used as written, sorted, and no default is added.
    QCOMPARE(config.excludePathCustom, QStringList({"%appdata%", "/srv/A", "/srv/b"}));
    QCOMPARE(config.excludeKeywordsCustom, QStringList{"*.tmp"});
    // Comparison is case-sensitive: /srv/a is added beside /srv/A, while adding /srv/A a second
    // time leaves the list unchanged.
    AddExcludedFolder(config, "/srv/a"); // another folder on Linux
    AddExcludedFolder(config, "/srv/A");
    QCOMPARE(config.excludePathCustom, QStringList({"%appdata%", "/srv/A", "/srv/a", "/srv/b"}));
}

void TestAppConfig::saveAndLoadAgain()
{
    TSetup setup;
    // Comments, unknown sections and keys the program never writes must survive the save, ahead of
    // the sections it rewrites.
    setup.UserConfig("; kept\n[Other]\nUnknown=stays\n[Online]\nForumHost=forum.test\n"
                     "SupportHost=http://127.0.0.1:8765\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    config.Lang = "German";
    config.AutoUpdate = 2;
    config.RecycleDelete = false;
    config.AutoBackup = true;
    config.backPath = "/srv/backups/";
    config.LastUpdate = 45000.5;
    config.CompareMode = 2;
    config.MinSize = 1024;
    config.MaxSize = 5368709120;
    config.keep = 4;
    config.includePath = {"/home/me/Pictures", "/media/usb"};
    config.includePathCustom = {"/srv/data"};
    config.includeKeywordsCustom = {"*.jpg;*.png=7", "*.mp3=8"};
    config.CheckedIncludes = ",8,";
    config.excludePathCustom = {"/usr"};
    config.excludeKeywordsCustom = {"*.tmp", "~*"};
    AddProtectedFolder(config, "/srv/photos");
    AddProtectedFolder(config, "/home/me/Originals");
    // The repeated /srv/photos is ignored, and the list comes back sorted, as the expected
    // protectPath shows.
    AddProtectedFolder(config, "/srv/photos");
    config.FontSize = 2;
    config.DigestCache = false;
    // The splitter state holds NUL and 0xFF bytes, so binary data must round-trip through the text
    // file.
    config.Window = {QRect(-1200, 40, 900, 640), true, "1:381,0:200",
                     QByteArray("\0\xff split", 8)};
    QVERIFY(SaveAppConfig(config));

    TAppConfig again;
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(again.Lang, "German");
    QCOMPARE(again.AutoUpdate, 2);
    QCOMPARE(again.RecycleDelete, false);
    QCOMPARE(again.AutoBackup, true);
    QCOMPARE(again.backPath, "/srv/backups/");
    QCOMPARE(again.LastUpdate, 45000.5);
    QCOMPARE(again.CompareMode, 2);
    QCOMPARE(again.MinSize, qint64(1024));
    QCOMPARE(again.MaxSize, qint64(5368709120));
    QCOMPARE(again.keep, 4);
    QCOMPARE(again.includePath, config.includePath);
    QCOMPARE(again.includePathCustom, config.includePathCustom);
    QCOMPARE(again.includeKeywordsCustom, config.includeKeywordsCustom);
    // Only the set with the checked id 8 is expanded into includeKeywords.
    QCOMPARE(again.includeKeywords, QStringList{"*.mp3"});
    QCOMPARE(again.excludePathCustom, config.excludePathCustom);
    QCOMPARE(again.excludeKeywordsCustom, config.excludeKeywordsCustom);
    QCOMPARE(again.protectPath, QStringList({"/home/me/Originals", "/srv/photos"}));
    QCOMPARE(again.FontSize, 2);
    QCOMPARE(again.DigestCache, false);
    QCOMPARE(again.Window.Normal, config.Window.Normal);
    QCOMPARE(again.Window.Maximized, true);
    QCOMPARE(again.Window.Columns, config.Window.Columns);
    QCOMPARE(again.Window.Splitter, config.Window.Splitter);
    QCOMPARE(again.SetupGUID, config.SetupGUID);
    QCOMPARE(again.ForumHost, "forum.test"); // never written, yet kept
    QCOMPARE(again.SupportHost, "http://127.0.0.1:8765");
    // No UpdateHost was given, and none appears after the save.
    QVERIFY(again.UpdateHost.isEmpty());
    QFile file(config.ConfigFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("; kept\n[Other]\nUnknown=stays\n[Online]\nForumHost=forum.test\n"
                            "SupportHost=http://127.0.0.1:8765\n"));
    // The key order inside [General] is fixed, and CheckNews=1 is written even though the test
    // never set it.
    QVERIFY(text.contains("[General]\nLanguage=German\nCheckNews=1\nAutoUpdate=2\n"));
    QVERIFY(text.contains("[InKey]\n*.jpg;*.png=7\n*.mp3=8\n"));
}

void TestAppConfig::listsKeepAnyEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("plain"); // written as today, so an older version reads it too
    QTest::newRow("plain") << "/srv/Photos" << true;
    QTest::newRow("non-ASCII") << "/home/j\u00fcrgen/\u00c4rger" << true;
    // DecodeLossless turns bytes that are not valid UTF-8 into a QString; the file check below
    // expects EncodeLossless to give those bytes back.
    QTest::newRow("bytes outside UTF-8") << DecodeLossless("/srv/caf\xE9/\xFF") << true;
    // Entries that could be misread as INI syntax are stored in another form, so their plain line
    // is absent: an equals sign, a leading [, ; or quote, spaces at either end, or a newline.
    QTest::newRow("equals sign") << "/srv/AC=DC" << false;
    QTest::newRow("key=value folder") << "/data/year=2023" << false;
    QTest::newRow("leading bracket") << "[draft]*" << false;
    QTest::newRow("leading semicolon") << ";notes" << false;
    QTest::newRow("leading quote") << "\"x\"" << false;
    QTest::newRow("spaces at both ends") << " /srv/padded " << false;
    QTest::newRow("newline") << "/srv/two\nlines" << false;
}

// Each list keeps the entry through a save and a load, byte for byte.
void TestAppConfig::listsKeepAnyEntry()
{
    QFETCH(QString, entry);
    QFETCH(bool, plain);
    TSetup setup;
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    // The same entry goes into every list, and its set is the only checked one (id 9).
    config.includePath = {"/a", entry};
    config.includePathCustom = {entry};
    config.includeKeywordsCustom = {entry + "=9", "*.b=10"};
    config.CheckedIncludes = ",9,";
    config.excludePathCustom = {entry};
    config.excludeKeywordsCustom = {entry, "*.tmp"};
    config.protectPath = {entry};
    QVERIFY(SaveAppConfig(config));

    TAppConfig again;
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(StoredLists(again), StoredLists(config));
    // With one checked set of one pattern, joining on ';' restores the entry, even for ";notes".
    QCOMPARE(again.includeKeywords.join(';'), entry);

    QFile file(config.ConfigFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // For plain entries the entry is the first key right after [ExPath] and after [ProtectPath],
    // with an empty value; for the others that exact text must not appear.
    const QByteArray line = "\n" + EncodeLossless(entry) + "=\n";
    const QByteArray sets = "[InKey]\n" + EncodeLossless(entry) + "=9\n*.b=10\n";
    QCOMPARE(text.contains(QByteArray("[ExPath]" + line)), plain);
    QCOMPARE(text.contains(QByteArray("[ProtectPath]" + line)), plain);
    QCOMPARE(text.contains(sets), plain);
}

void TestAppConfig::caseVariantsStayApart()
{
    TSetup setup;
    // Case variants appear in all three sections, and only id 8 is checked.
    setup.UserConfig("[General]\nInCheck=,8,\n[InKey]\n*.JPG=7\n*.jpg=8\n"
                     "[ExPath]\n/srv/Photos=\n/srv/photos=\n"
                     "[ProtectPath]\n/srv/photos=\n/srv/Photos=\n");
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    // Each set with its own id: only the checked one counts.
    QCOMPARE(config.includeKeywordsCustom, QStringList({"*.JPG=7", "*.jpg=8"}));
    QCOMPARE(config.includeKeywords, QStringList{"*.jpg"});
    QCOMPARE(config.excludePathCustom.size(), 2);
    QCOMPARE(config.protectPath.size(), 2);
    // A third variant differing only in case is added, not merged, and all three survive the save.
    AddProtectedFolder(config, "/SRV/PHOTOS");
    QVERIFY(SaveAppConfig(config));

    TAppConfig again;
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(StoredLists(again), StoredLists(config));
    QCOMPARE(again.protectPath.size(), 3);
}

// An exclusion list the user emptied stays empty; only a file without the section gets the
// defaults, as every file of older versions without exclusions does.
void TestAppConfig::removedExclusionsStayRemoved()
{
    TSetup setup;
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QVERIFY(!config.excludePathCustom.isEmpty());
    config.excludePathCustom.clear();
    QVERIFY(SaveAppConfig(config));
    TAppConfig again;
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(again.excludePathCustom, QStringList{});

    // A section holding only a comment still counts as present, so the defaults stay away; they
    // return only when [ExPath] is missing altogether.
    setup.UserConfig("[ExPath]\n; /usr=\n[ExKey]\n*.tmp=\n");
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(again.excludePathCustom, QStringList{});
    setup.UserConfig("[ExKey]\n*.tmp=\n");
    LoadAppConfig(again, setup.Environment());
    QCOMPARE(again.excludePathCustom.size(), DefaultExcludedFolders().size());
}

void TestAppConfig::versionChangeStartsTheReportOnce()
{
    TSetup setup;
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    // The first load, with no stored version, reports once as a new user, for product 9, with this
    // build's version and the new install id.
    QCOMPARE(setup.Reports.size(), 1);
    QCOMPARE(setup.Reports.first().Product, 9);
    QCOMPARE(setup.Reports.first().Version, config.SetupVer);
    QCOMPARE(setup.Reports.first().Guid, config.SetupGUID);
    QVERIFY(setup.Reports.first().NewUser);
    QVERIFY(SaveAppConfig(config));
    // After the save the stored SetupVer matches the running version, so loading again adds no
    // report.
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(setup.Reports.size(), 1); // the same version: no report

    // An older SetupVer triggers a report for an existing user, sent to the host named in
    // [Online].
    setup.UserConfig("[General]\nSetupVer=0.0.0.1\n[Online]\nStatisticsHost=stats.test\n");
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(setup.Reports.size(), 2);
    QVERIFY(!setup.Reports.last().NewUser);
    QCOMPARE(setup.Reports.last().Host, "stats.test");
}

void TestAppConfig::brokenOrUnreadableFiles()
{
    TSetup setup;
    // Garbage around readable keys: the readable ones count, the rest take their defaults.
    QByteArray garbage("[General]\nKeep=4\nColor1=red\n\x01\x02\xff\xfe[broken\n");
    garbage += QByteArray(300, '\0');
    garbage += "\n[AdvSettings]\nCompareMode=2\n";
    setup.UserConfig(garbage);
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.keep, 4);
    QCOMPARE(config.GroupColor1, 14211288);
    QCOMPARE(config.CompareMode, 2);

    // A Config.ini that cannot be read at all loads as defaults and is never replaced.
    QVERIFY(QFile::remove(config.ConfigFile));
    // A folder named Config.ini cannot be opened as a file. The load falls back to defaults, and
    // the save returns false without touching it.
    QVERIFY(QDir().mkpath(config.ConfigFile + "/not a file"));
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.keep, 1);
    QVERIFY(!SaveAppConfig(config));
    QVERIFY(QFileInfo(config.ConfigFile + "/not a file").isDir());
}

void TestAppConfig::strangeConfigIsKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("over the size cap") << "large";
}

// Not a settings file: it loads as defaults at once (no blocking, no endless read), names no
// language, and a save leaves it as it is.
void TestAppConfig::strangeConfigIsKept()
{
    QFETCH(QString, kind);
    TSetup setup;
    const QString file = setup.Tree.Path("config/Twinscout/Config.ini");
    const QByteArray native = QFile::encodeName(file);
    QVERIFY(QDir().mkpath(setup.Tree.Path("config/Twinscout")));
    QByteArray large = "[General]\nKeep=4\nLanguage=German\n;";
    // The header plus kMaxFileSize filler bytes push the file past TIniFile's size cap.
    large += QByteArray(TIniFile::kMaxFileSize, 'x');
    // An open of a FIFO with no writer would block, and /dev/zero never ends; the load must return
    // defaults for both.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == "zero")
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    else
        setup.UserConfig(large);

    // ConfiguredLanguage is checked before the full load and must also find no language, though
    // the large file names German.
    QCOMPARE(ConfiguredLanguage(setup.Environment()), QString());
    TAppConfig config;
    LoadAppConfig(config, setup.Environment());
    QCOMPARE(config.ConfigFile, file);
    QCOMPARE(config.keep, 1);
    config.keep = 3;
    QVERIFY(!SaveAppConfig(config));

    // lstat inspects the path itself, so the symlink is seen as a link rather than as /dev/zero.
    struct stat info
    {
    };
    QCOMPARE(::lstat(native.constData(), &info), 0);
    if (kind == "fifo") {
        QVERIFY(S_ISFIFO(info.st_mode));
    } else if (kind == "zero") {
        QVERIFY(S_ISLNK(info.st_mode));
        QCOMPARE(QFileInfo(file).symLinkTarget(), "/dev/zero");
    } else {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Byte for byte equal: the oversized file was neither truncated nor rewritten.
        QVERIFY(kept.readAll() == large);
    }
}

void TestAppConfig::installIdLivesInTheRegistry()
{
    TSetup setup;
    const QString storeFile = setup.Tree.Path("registry-hkcu.json");
    // The registry API is backed by a JSON store file in the temporary tree, so the program's own
    // install id code runs against it.
    SetRegistryStore(HKEY_CURRENT_USER, std::make_shared<TRegistryStore>(storeFile));
    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(nullptr);
    environment.ExecutableFolder = setup.Tree.Path("program/");
    environment.AppDataDir = setup.Tree.Path("config/");
    // Cleared so the loads send no install report.
    environment.StartInstallReport = nullptr;

    TAppConfig first;
    LoadAppConfig(first, environment);
    const QString key = "SOFTWARE\\Pellworks\\TSC";
    // The first load stores its id under HKEY_CURRENT_USER at this key, in the value "guid".
    QCOMPARE(GetRegString(HKEY_CURRENT_USER, key, "guid"), first.SetupGUID);
    QVERIFY(QFileInfo::exists(storeFile));
    // A new Config.ini does not make a new install id; an existing one is never replaced.
    TAppConfig second;
    LoadAppConfig(second, environment);
    QCOMPARE(second.SetupGUID, first.SetupGUID);
    QVERIFY(
        WriteRegString(HKEY_CURRENT_USER, key, "guid", "{11111111-2222-3333-4444-555555555555}"));
    // After the stored id is changed directly, the next load returns it, so the id is read from
    // the registry on every load.
    LoadAppConfig(second, environment);
    QCOMPARE(second.SetupGUID, "{11111111-2222-3333-4444-555555555555}");
}

// Runs the test cases with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
