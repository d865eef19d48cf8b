// The file-backed registry: its file, access masks and the Win32-style calls on it.
#include "FixtureTree.h"
#include "platform/RegistryApi.h"
#include "platform/RegistryStore.h"

#include <memory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

namespace {

// Reads a whole file. A path that cannot be opened yields the marker <missing>, so a comparison
// with expected bytes fails instead of matching empty content.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// RegSetValueEx on a QByteArray. The status is returned so that tests can expect failures.
LSTATUS SetValue(HKEY key, const QString& name, quint32 type, const QByteArray& data)
{
    return RegSetValueEx(key, name, type, reinterpret_cast<const quint8*>(data.constData()),
                         static_cast<quint32>(data.size()));
}

// The value's type and bytes through a fresh handle, or the failing code in type.
QPair<quint32, QByteArray> QueryValue(HKEY root, const QString& keyPath, const QString& name)
{
    HKEY key = 0;
    // Queries twice: first without a buffer to learn the size, then into a buffer of exactly that
    // size.
    LSTATUS status = RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key);
    quint32 type = REG_NONE;
    quint32 size = 0;
    if (status == ERROR_SUCCESS)
        status = RegQueryValueEx(key, name, &type, nullptr, &size);
    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (status == ERROR_SUCCESS)
        status = RegQueryValueEx(key, name, &type, reinterpret_cast<quint8*>(data.data()), &size);
    // Called even when the open failed and key is still 0; the status of that close is ignored.
    RegCloseKey(key);
    // Failing codes are ORed into 0xFFFF0000, so ERROR_FILE_NOT_FOUND (2) becomes 0xFFFF0002 and
    // can never equal a real type.
    if (status != ERROR_SUCCESS)
        return {0xFFFF0000u | static_cast<quint32>(status), {}};
    return {type, data};
}

// Fixed clock for the store, so the name a corrupt file is moved to is known in advance.
// kAsideSuffix is .corrupt- followed by this clock's date and time.
const QDateTime kClock(QDate(2024, 1, 2), QTime(3, 4, 5));
const QString kAsideSuffix = ".corrupt-20240102-030405";

// A value written through the registry calls, which must succeed.
void WriteGuid(const QString& guid)
{
    HKEY key = 0;
    // Creates Software if it is missing, so each call ends in a file write.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "guid", REG_SZ, RegStringBytes(guid)), ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

// Each slot gets a new fixture tree and an HKEY_CURRENT_USER store whose clock is kClock. Several
// tests build a second TRegistryStore on the same file, either to see what was saved or to act as
// another writer.
class TestRegistryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void defaultFiles();
    void missingFileIsEmptyAndNotCreatedByReading();
    void valuesSurviveANewStore_data();
    void valuesSurviveANewStore();
    void fileIsReadableJson();
    void corruptFileReadsEmptyUntilAWrite_data();
    void corruptFileReadsEmptyUntilAWrite();
    void strangeFileIsMovedAside_data();
    void strangeFileIsMovedAside();
    void keptCopiesAreNeverReplaced();
    void replacedFileIsReadAgain();
    void namesIgnoreCaseAndKeepTheirSpelling();
    void readOnlyStoreRefusesWrites();
    void rootsWithoutFileAreReadOnly();
    void grantedAccessDecidesOpening_data();
    void grantedAccessDecidesOpening();
    void handleRightsDecideCalls();
    void queryFollowsWin32Rules();
    void badHandlesAndPaths_data();
    void badHandlesAndPaths();
    void deleteValue();
    void keyRemovedByAnotherWriter();

private:
    std::unique_ptr<TFixtureTree> fTree;
    QString fHkcuFile;
    // The installed HKCU store, kept so tests can reach Root, Key, Change and IsCorrupt directly.
    std::shared_ptr<TRegistryStore> fHkcu;
};

void TestRegistryStore::init()
{
    fTree = std::make_unique<TFixtureTree>();
    fHkcuFile = fTree->Path("config/Twinscout/registry-hkcu.json");
    fHkcu = std::make_shared<TRegistryStore>(fHkcuFile);
    // Without the fixed clock, the aside suffix would depend on when the test ran.
    fHkcu->Now = [] { return kClock; };
    SetRegistryStore(HKEY_CURRENT_USER, fHkcu);
}

void TestRegistryStore::cleanup()
{
    // Replaces the global HKCU store so that the mapping no longer holds fHkcu or a path inside
    // the fixture tree.
    SetRegistryStore(HKEY_CURRENT_USER, std::make_shared<TRegistryStore>());
    fHkcu.reset();
    fTree.reset();
}

void TestRegistryStore::defaultFiles()
{
    // HKEY_CURRENT_USER defaults to a file under the user's generic config folder and
    // HKEY_LOCAL_MACHINE to a fixed path under /etc. Other roots have no file.
    QCOMPARE(TRegistryStore::DefaultFile(HKEY_CURRENT_USER),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 "/Twinscout/registry-hkcu.json");
    QCOMPARE(TRegistryStore::DefaultFile(HKEY_LOCAL_MACHINE),
             QString("/etc/twinscout/registry-hklm.json"));
    QVERIFY(TRegistryStore::DefaultFile(HKEY_CLASSES_ROOT).isEmpty());
    QVERIFY(TRegistryStore::DefaultFile(HKEY_USERS).isEmpty());
    // RegistryStore returns the installed object itself.
    QCOMPARE(RegistryStore(HKEY_CURRENT_USER), fHkcu);
    // A root without a file still gets a store, with an empty path and read-only.
    QVERIFY(RegistryStore(HKEY_USERS)->FilePath().isEmpty());
    QVERIFY(RegistryStore(HKEY_USERS)->IsReadOnly());
    // A handle that is not a root gets a null store.
    QVERIFY(!RegistryStore(0x12345));
}

void TestRegistryStore::missingFileIsEmptyAndNotCreatedByReading()
{
    HKEY key = 0;
    // Opening in an empty store fails and leaves the output handle at 0.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    QCOMPARE(key, HKEY(0));
    QVERIFY(fHkcu->Root().SubKeys.isEmpty());
    QVERIFY(!fHkcu->IsCorrupt());
    // Reading never creates the file, and a missing file does not count as corrupt.
    QVERIFY(!QFile::exists(fHkcuFile));
}

void TestRegistryStore::valuesSurviveANewStore_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");

    // Each type, including a short DWORD and an unknown type number, must come back with the same
    // type and exactly the same bytes.
    QTest::newRow("REG_SZ") << REG_SZ << RegStringBytes("Grüße \u4e16");
    QTest::newRow("REG_SZ without NUL") << REG_SZ << QByteArray("a\0b", 3);
    QTest::newRow("REG_EXPAND_SZ") << REG_EXPAND_SZ << RegStringBytes("%HOME%/x");
    QTest::newRow("REG_BINARY") << REG_BINARY << QByteArray("\x01\xAB", 2);
    QTest::newRow("empty REG_BINARY") << REG_BINARY << QByteArray();
    QTest::newRow("REG_DWORD") << REG_DWORD << QByteArray("\xFF\0\0\0", 4);
    // Two bytes under REG_DWORD are kept as given, not padded.
    QTest::newRow("short REG_DWORD") << REG_DWORD << QByteArray("\xFF\0", 2);
    QTest::newRow("REG_DWORD_BIG_ENDIAN") << REG_DWORD_BIG_ENDIAN << QByteArray("\0\0\0\xFF", 4);
    QTest::newRow("REG_MULTI_SZ") << REG_MULTI_SZ << QByteArray("a\0\0\0b\0\0\0\0\0", 10);
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray("\0\0\0\0\x01\0\0\0", 8);
    QTest::newRow("unknown type") << quint32(0x1234) << QByteArray("xyz");
}

void TestRegistryStore::valuesSurviveANewStore()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    HKEY key = 0;
    quint32 disposition = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Pellworks\\TSC", REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, &key, &disposition),
             ERROR_SUCCESS);
    // The file is new for every row, so the key is always created.
    QCOMPARE(disposition, REG_CREATED_NEW_KEY);
    QCOMPARE(SetValue(key, "value", type, data), ERROR_SUCCESS);
    QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);

    // A new store replaces fHkcu in the mapping, so QueryValue reads what the file holds, not what
    // fHkcu keeps in memory.
    SetRegistryStore(HKEY_CURRENT_USER, std::make_shared<TRegistryStore>(fHkcuFile));
    const auto read = QueryValue(HKEY_CURRENT_USER, "Software\\Pellworks\\TSC", "value");
    QCOMPARE(read.first, type);
    QCOMPARE(read.second, data);
}

void TestRegistryStore::fileIsReadableJson()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TSC", 0, KEY_ALL_ACCESS, &key),
             ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "guid", REG_SZ, RegStringBytes("{1234}")), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "flags", REG_DWORD, QByteArray("\x07\0\0\0", 4)), ERROR_SUCCESS);
    RegCloseKey(key);
    // The file names each value, stores REG_SZ as readable text and REG_DWORD as a number, and
    // gives the type by name. Only these fragments are checked, not the layout.
    const QByteArray file = ReadFile(fHkcuFile);
    QVERIFY(file.contains("\"guid\""));
    QVERIFY(file.contains("\"text\": \"{1234}\""));
    QVERIFY(file.contains("\"dword\": 7"));
    QVERIFY(file.contains("\"REG_DWORD\""));
}

void TestRegistryStore::corruptFileReadsEmptyUntilAWrite_data()
{
    QTest::addColumn<QByteArray>("content");

    // Each row holds content the store cannot take: bad JSON, a non-object, a member of the wrong
    // kind, an unknown type name, a non-hex digit, a DWORD above 2^32 - 1, an access given as a
    // word, or two key names that differ only in case.
    QTest::newRow("not JSON") << QByteArray("{ this is not json");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("keys not an object") << QByteArray(R"({"keys": 5})");
    QTest::newRow("value without data") << QByteArray(R"({"values": {"a": {"type": 1}}})");
    QTest::newRow("unknown type name")
        << QByteArray(R"({"values": {"a": {"type": "REG_X", "hex": ""}}})");
    QTest::newRow("bad hex") << QByteArray(R"({"values": {"a": {"type": 3, "hex": "0G"}}})");
    QTest::newRow("dword too large")
        << QByteArray(R"({"values": {"a": {"type": 4, "dword": 4294967296}}})");
    QTest::newRow("bad access") << QByteArray(R"({"access": "full"})");
    QTest::newRow("names differing in case")
        << QByteArray(R"({"keys": {"Software": {}, "SOFTWARE": {}}})");
}

void TestRegistryStore::corruptFileReadsEmptyUntilAWrite()
{
    QFETCH(QByteArray, content);
    fTree->Write("config/Twinscout/registry-hkcu.json", content);

    HKEY key = 0;
    // A corrupt file reads as an empty root, so the open finds nothing.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    QVERIFY(fHkcu->IsCorrupt());
    QVERIFY(fHkcu->Root().SubKeys.isEmpty() && fHkcu->Root().Values.isEmpty());
    // A failed change must not write either.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 1, KEY_ALL_ACCESS, &key),
             ERROR_INVALID_PARAMETER);
    // That create failed only because its reserved argument was 1, and the unreadable content is
    // still in place byte for byte.
    QCOMPARE(ReadFile(fHkcuFile), content);

    // The first write keeps the unreadable file under another name and says so.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("registry-hkcu\\.json could not be read; it was kept "
                                         "as .*registry-hkcu\\.json\\.corrupt-20240102-030405$"));
    // ignoreMessage has to be set before this write; if the warning never comes, the test fails.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "guid", REG_SZ, RegStringBytes("x")), ERROR_SUCCESS);
    RegCloseKey(key);
    // Once the content is moved, the store is no longer marked corrupt.
    QVERIFY(!fHkcu->IsCorrupt());
    QVERIFY(ReadFile(fHkcuFile) != content);
    QCOMPARE(ReadFile(fHkcuFile + kAsideSuffix), content);
    TRegistryStore reloaded(fHkcuFile);
    QVERIFY(!reloaded.IsCorrupt());
    // The reloaded store finds the key and value under other case spellings.
    QVERIFY(reloaded.Key({"software"}) && reloaded.Key({"software"})->Value("GUID"));
    // Only the first write after finding it corrupt moves anything.
    WriteGuid("y");
    // The folder holds exactly the store file and the one kept copy.
    QCOMPARE(QDir(QFileInfo(fHkcuFile).path()).entryList(QDir::Files | QDir::System).size(), 2);
}

void TestRegistryStore::strangeFileIsMovedAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("over 16 MiB") << "large";
}

// Not a store: it reads as empty at once, without blocking or an endless read, and the first
// write keeps it as it is under the other name.
void TestRegistryStore::strangeFileIsMovedAside()
{
    QFETCH(QString, kind);
    // The POSIX calls that build the FIFO and the link need the native path.
    const QByteArray native = QFile::encodeName(fHkcuFile);
    QVERIFY(QDir().mkpath(QFileInfo(fHkcuFile).path()));
    // Valid JSON, so only its size makes it unreadable.
    const QByteArray large = "{\"pad\": \"" + QByteArray(16 * 1024 * 1024, 'x') + "\"}";
    // Each kind is put where the store file belongs. For the folder, mkpath turns the file path
    // itself into a directory.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == "zero")
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(fHkcuFile));
    else
        fTree->Write("config/Twinscout/registry-hkcu.json", large);
    QVERIFY(fHkcu->IsCorrupt());
    QVERIFY(fHkcu->Root().SubKeys.isEmpty());

    // Only the fixed part of the warning is matched.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("it was kept as"));
    WriteGuid("x");
    TRegistryStore reloaded(fHkcuFile);
    QVERIFY(!reloaded.IsCorrupt());
    QVERIFY(reloaded.Key({"Software"}) && reloaded.Key({"Software"})->Value("guid"));

    const QString aside = fHkcuFile + kAsideSuffix;
    const QFileInfo kept(aside);
    // lstat does not follow links, so the moved FIFO is seen as itself.
    if (kind == "fifo") {
        struct stat info
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    } else if (kind == "zero") {
        // The link itself was moved and still points at /dev/zero.
        QVERIFY(kept.isSymLink());
        QCOMPARE(kept.symLinkTarget(), "/dev/zero");
    } else if (kind == "folder") {
        QVERIFY(kept.isDir());
    } else {
        QVERIFY(ReadFile(aside) == large);
    }
}

// A copy kept earlier is never written over; with no free name left nothing is replaced.
void TestRegistryStore::keptCopiesAreNeverReplaced()
{
    // The plain aside name is already taken, so the move has to pick another.
    fTree->Write("config/Twinscout/registry-hkcu.json" + kAsideSuffix, "earlier");
    fTree->Write("config/Twinscout/registry-hkcu.json", "first damage");
    // The next free name adds -2 to the suffix.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("it was kept as .*030405-2$"));
    WriteGuid("x");
    QCOMPARE(ReadFile(fHkcuFile + kAsideSuffix), QByteArray("earlier"));
    QCOMPARE(ReadFile(fHkcuFile + kAsideSuffix + "-2"), QByteArray("first damage"));

    // With the plain suffix and -2 through -100 all present, no free name is left for the next
    // corrupt file.
    for (int number = 3; number <= 100; ++number)
        fTree->Write("config/Twinscout/registry-hkcu.json" + kAsideSuffix + "-" +
                         QString::number(number),
                     "taken");
    fTree->Write("config/Twinscout/registry-hkcu.json", "second damage");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("nor moved aside"));
    HKEY key = 0;
    // With no place to keep the file, the write is refused with ERROR_ACCESS_DENIED, the damaged
    // bytes stay in place and the store stays corrupt.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Other", 0, KEY_ALL_ACCESS, &key),
             ERROR_ACCESS_DENIED);
    QCOMPARE(ReadFile(fHkcuFile), QByteArray("second damage"));
    QCOMPARE(ReadFile(fHkcuFile + kAsideSuffix + "-2"), QByteArray("first damage"));
    QVERIFY(fHkcu->IsCorrupt());
}

void TestRegistryStore::replacedFileIsReadAgain()
{
    // A second store on the same file acts as another writer.
    TRegistryStore other(fHkcuFile);
    QVERIFY(fHkcu->Root().SubKeys.isEmpty());
    QCOMPARE(other.Change([](TRegKey& root) {
        TRegKey added;
        added.Name = "Added";
        root.SubKeys.append(added);
        return ERROR_SUCCESS;
    }),
             ERROR_SUCCESS);
    // fHkcu had already read the empty file, yet it now sees the added key, so a file changed by
    // another writer is read again.
    QVERIFY(fHkcu->Key({"added"}));
    // A change that fails keeps neither the copy nor a new file.
    const QByteArray before = ReadFile(fHkcuFile);
    // The lambda empties the tree but returns an error, so the whole change is dropped.
    QCOMPARE(other.Change([](TRegKey& root) {
        root.SubKeys.clear();
        return ERROR_FILE_NOT_FOUND;
    }),
             ERROR_FILE_NOT_FOUND);
    // other's own tree still holds Added, so the failed edit was undone in memory as well.
    QVERIFY(other.Key({"Added"}));
    QCOMPARE(ReadFile(fHkcuFile), before);
}

void TestRegistryStore::namesIgnoreCaseAndKeepTheirSpelling()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Pellworks", 0, KEY_ALL_ACCESS, &key),
             ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "Guid", REG_SZ, RegStringBytes("a")), ERROR_SUCCESS);
    // Setting GUID after Guid updates that same value.
    QCOMPARE(SetValue(key, "GUID", REG_SZ, RegStringBytes("b")), ERROR_SUCCESS);
    RegCloseKey(key);
    quint32 disposition = 0;
    // Upper case, a doubled backslash and a trailing one still reach Software\Pellworks, and only
    // TSC is new.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\PELLWORKS\\\\TSC\\", 0, KEY_ALL_ACCESS,
                            &key, &disposition),
             ERROR_SUCCESS);
    QCOMPARE(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // A lower-case path opens the same key, so the disposition reports an existing key.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\pellworks\\tsc", 0, KEY_READ, &key,
                            &disposition),
             ERROR_SUCCESS);
    QCOMPARE(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    const auto read = QueryValue(HKEY_CURRENT_USER, "SOFTWARE\\pellworks", "guid");
    // The latest data, b, are read through yet another spelling.
    QCOMPARE(read.second, RegStringBytes("b"));
    TRegistryStore reloaded(fHkcuFile);
    const TRegKey* pellworks = reloaded.Key({"software", "pellworks"});
    QVERIFY(pellworks);
    // Stored names keep the spelling they were first created with, and the key holds a single
    // value.
    QCOMPARE(pellworks->Name, QString("Pellworks"));
    QCOMPARE(pellworks->Values.size(), 1);
    QCOMPARE(pellworks->Values.at(0).Name, QString("Guid"));
    QCOMPARE(pellworks->SubKeys.at(0).Name, QString("TSC"));
}

void TestRegistryStore::readOnlyStoreRefusesWrites()
{
    const QString file = fTree->Write("etc/registry-hklm.json", R"({"keys": {"Software": {
        "values": {"Installed": {"type": "REG_DWORD", "dword": 1}}}}})");
    auto hklm = std::make_shared<TRegistryStore>(file, true);
    SetRegistryStore(HKEY_LOCAL_MACHINE, hklm);
    const QByteArray before = ReadFile(file);

    HKEY key = 0;
    // A read-only store refuses any open whose desired mask holds write rights.
    QCOMPARE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS, &key),
             ERROR_ACCESS_DENIED);
    // Creating a new key is refused even when only KEY_READ is asked for.
    QCOMPARE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, KEY_READ, &key),
             ERROR_ACCESS_DENIED);
    // Setting a value through the root handle is refused too.
    QCOMPARE(SetValue(HKEY_LOCAL_MACHINE, "x", REG_SZ, RegStringBytes("x")), ERROR_ACCESS_DENIED);
    // Create on an existing key with KEY_READ just opens it, and that is allowed.
    QCOMPARE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "x", REG_SZ, RegStringBytes("x")), ERROR_ACCESS_DENIED);
    QCOMPARE(RegDeleteValue(key, "Installed"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Change itself refuses, so no edit can go around the handle checks.
    QCOMPARE(hklm->Change([](TRegKey&) { return ERROR_SUCCESS; }), ERROR_ACCESS_DENIED);

    QCOMPARE(QueryValue(HKEY_LOCAL_MACHINE, "Software", "Installed").second,
             QByteArray("\x01\0\0\0", 4));
    QCOMPARE(ReadFile(file), before);
    // cleanup resets only HKEY_CURRENT_USER, so the machine root is reset here.
    SetRegistryStore(HKEY_LOCAL_MACHINE, std::make_shared<TRegistryStore>());
}

void TestRegistryStore::rootsWithoutFileAreReadOnly()
{
    HKEY key = 0;
    // HKEY_USERS has no file, so creating a key is refused.
    QCOMPARE(RegCreateKeyEx(HKEY_USERS, "X", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    // An empty sub-key opens the root itself, and only for reading.
    QCOMPARE(RegOpenKeyEx(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    QCOMPARE(RegOpenKeyEx(HKEY_CLASSES_ROOT, "", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
}

void TestRegistryStore::grantedAccessDecidesOpening_data()
{
    QTest::addColumn<REGSAM>("granted");
    QTest::addColumn<REGSAM>("desired");
    QTest::addColumn<LSTATUS>("status");

    // The key's Granted mask must hold every right asked for, but the WOW64 view bits are left out
    // of that check. MAXIMUM_ALLOWED opens with whatever is granted, even nothing.
    QTest::newRow("full, all") << KEY_ALL_ACCESS << KEY_ALL_ACCESS << ERROR_SUCCESS;
    QTest::newRow("full, read, 64-bit view")
        << KEY_ALL_ACCESS << (KEY_READ | KEY_WOW64_64KEY) << ERROR_SUCCESS;
    QTest::newRow("read, all") << KEY_READ << KEY_ALL_ACCESS << ERROR_ACCESS_DENIED;
    QTest::newRow("read, read, 32-bit view")
        << KEY_READ << (KEY_READ | KEY_WOW64_32KEY) << ERROR_SUCCESS;
    // KEY_READ holds more rights than KEY_QUERY_VALUE, so query-only rights refuse it.
    QTest::newRow("query only, read") << KEY_QUERY_VALUE << KEY_READ << ERROR_ACCESS_DENIED;
    QTest::newRow("query only, query") << KEY_QUERY_VALUE << KEY_QUERY_VALUE << ERROR_SUCCESS;
    QTest::newRow("nothing, maximum allowed") << REGSAM(0) << MAXIMUM_ALLOWED << ERROR_SUCCESS;
}

void TestRegistryStore::grantedAccessDecidesOpening()
{
    QFETCH(REGSAM, granted);
    QFETCH(REGSAM, desired);
    QFETCH(LSTATUS, status);
    QCOMPARE(fHkcu->Change([granted](TRegKey& root) {
        TRegKey key;
        key.Name = "Guarded";
        key.Granted = granted;
        root.SubKeys.append(key);
        return ERROR_SUCCESS;
    }),
             ERROR_SUCCESS);
    // Granted survives saving and reloading.
    TRegistryStore reloaded(fHkcuFile);
    QCOMPARE(reloaded.Key({"Guarded"})->Granted, granted);

    HKEY key = 0;
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, "Guarded", 0, desired, &key), status);
    // On failure the output handle stays 0.
    QCOMPARE(key != 0, status == ERROR_SUCCESS);
    RegCloseKey(key);
    // Opening through create checks the same rights.
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Guarded", 0, desired, &key), status);
    RegCloseKey(key);
}

void TestRegistryStore::handleRightsDecideCalls()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "v", REG_SZ, RegStringBytes("x")), ERROR_SUCCESS);
    RegCloseKey(key);

    // Rights belong to the handle. A KEY_READ handle cannot set or delete values even though the
    // key grants everything.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "v", REG_SZ, RegStringBytes("y")), ERROR_ACCESS_DENIED);
    QCOMPARE(RegDeleteValue(key, "v"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // A KEY_SET_VALUE handle cannot query.
    QCOMPARE(RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    quint32 size = 0;
    QCOMPARE(RegQueryValueEx(key, "v", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    // Creating below a key that grants no new keys is refused; opening it is not.
    QCOMPARE(fHkcu->Change([](TRegKey& root) {
        // SubKey gives the child for editing in place. Narrowing Granted to KEY_READ removes the
        // right to create keys below it.
        root.SubKey("K")->Granted = KEY_READ;
        return ERROR_SUCCESS;
    }),
             ERROR_SUCCESS);
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "K\\Sub", 0, KEY_ALL_ACCESS, &key),
             ERROR_ACCESS_DENIED);
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

void TestRegistryStore::queryFollowsWin32Rules()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // An empty name is the key's default value.
    QCOMPARE(SetValue(key, "", REG_BINARY, QByteArray("\x01\x02\x03", 3)), ERROR_SUCCESS);

    quint32 type = REG_NONE;
    quint32 size = 0;
    // Without a buffer, the call only reports the type and size.
    QCOMPARE(RegQueryValueEx(key, "", &type, nullptr, &size), ERROR_SUCCESS);
    QCOMPARE(type, REG_BINARY);
    QCOMPARE(size, 3u);

    quint8 buffer[3] = {0xEE, 0xEE, 0xEE};
    size = 2;
    // A buffer that is too small gives ERROR_MORE_DATA and sets size to the 3 bytes needed.
    QCOMPARE(RegQueryValueEx(key, "", &type, buffer, &size), ERROR_MORE_DATA);
    QCOMPARE(size, 3u);
    size = 3;
    QCOMPARE(RegQueryValueEx(key, "", nullptr, buffer, &size), ERROR_SUCCESS);
    QCOMPARE(buffer[2], quint8(3));
    // A buffer without a size pointer is rejected.
    QCOMPARE(RegQueryValueEx(key, "", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    QCOMPARE(RegQueryValueEx(key, "missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    QCOMPARE(RegFlushKey(key), ERROR_SUCCESS);
    QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
    // A handle that was closed once is invalid for a second close.
    QCOMPARE(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

void TestRegistryStore::badHandlesAndPaths_data()
{
    QTest::addColumn<HKEY>("key");
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<LSTATUS>("status");

    // 0, an arbitrary number and 0x80000007, one past the named roots, are all unknown handles.
    QTest::newRow("no handle") << HKEY(0) << "" << ERROR_INVALID_HANDLE;
    QTest::newRow("unknown handle") << HKEY(0x12345) << "" << ERROR_INVALID_HANDLE;
    QTest::newRow("past the roots") << HKEY(0x80000007) << "" << ERROR_INVALID_HANDLE;
    // RegOpenKeyEx refuses a leading backslash, unlike TPellRegistry::OpenKey.
    QTest::newRow("leading backslash") << HKEY_CURRENT_USER << "\\Software" << ERROR_BAD_PATHNAME;
    QTest::newRow("missing key") << HKEY_CURRENT_USER << "Software\\None" << ERROR_FILE_NOT_FOUND;
    // An empty sub-key opens the root.
    QTest::newRow("root itself") << HKEY_CURRENT_USER << "" << ERROR_SUCCESS;
}

void TestRegistryStore::badHandlesAndPaths()
{
    QFETCH(HKEY, key);
    QFETCH(QString, subKey);
    QFETCH(LSTATUS, status);
    HKEY opened = 0;
    QCOMPARE(RegOpenKeyEx(key, subKey, 0, KEY_READ, &opened), status);
    // opened may still be 0 here; the status of this close is ignored.
    RegCloseKey(opened);
    quint32 size = 0;
    // With a bad handle, every other call must fail with the same code.
    if (status == ERROR_INVALID_HANDLE) {
        QCOMPARE(RegQueryValueEx(key, "v", nullptr, nullptr, &size), status);
        QCOMPARE(SetValue(key, "v", REG_SZ, {}), status);
        QCOMPARE(RegDeleteValue(key, "v"), status);
        QCOMPARE(RegFlushKey(key), status);
        QCOMPARE(RegCreateKeyEx(key, "X", 0, KEY_READ, &opened), status);
    }
}

void TestRegistryStore::deleteValue()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "a", REG_SZ, RegStringBytes("1")), ERROR_SUCCESS);
    QCOMPARE(SetValue(key, "b", REG_SZ, RegStringBytes("2")), ERROR_SUCCESS);
    // A deletes a, because names ignore case; a second delete of a then finds nothing.
    QCOMPARE(RegDeleteValue(key, "A"), ERROR_SUCCESS);
    QCOMPARE(RegDeleteValue(key, "a"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    TRegistryStore reloaded(fHkcuFile);
    // Only b remains in the saved key.
    QCOMPARE(reloaded.Key({"K"})->Values.size(), 1);
    QCOMPARE(reloaded.Key({"K"})->Values.at(0).Name, QString("b"));
}

void TestRegistryStore::keyRemovedByAnotherWriter()
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Gone", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // A second store empties the root in the file while key still refers to Gone.
    TRegistryStore other(fHkcuFile);
    QCOMPARE(other.Change([](TRegKey& root) {
        root.SubKeys.clear();
        return ERROR_SUCCESS;
    }),
             ERROR_SUCCESS);
    quint32 size = 0;
    // Every call through the old handle then reports ERROR_KEY_DELETED, including opening the key
    // itself.
    QCOMPARE(RegQueryValueEx(key, "v", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    QCOMPARE(SetValue(key, "v", REG_SZ, {}), ERROR_KEY_DELETED);
    HKEY sub = 0;
    QCOMPARE(RegOpenKeyEx(key, "", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
    // Closing the handle still succeeds.
    QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
}

QTEST_GUILESS_MAIN(TestRegistryStore)
#include "tst_registrystore.moc"
