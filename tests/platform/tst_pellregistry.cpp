// The registry key class, its one-shot helpers and the Windows-version answers, on a registry
// kept in a temporary folder.
#include "FixtureTree.h"
#include "platform/PellRegistry.h"
#include "platform/RegFun.h"
#include "platform/RegistryApi.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsVersions.h"

#include <memory>
#include <QRegularExpression>
#include <QtTest>
#include <sys/utsname.h>

namespace {

const QString kTsc = "SOFTWARE\\Pellworks\\TSC";

// Writes one value under HKEY_CURRENT_USER through the Win32-style calls, creating every missing
// key on the path first. A failing QCOMPARE returns from this helper only: the test is already
// marked failed, but the caller goes on.
void Put(const QString& keyPath, const QString& name, quint32 type, const QByteArray& data)
{
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    QCOMPARE(RegSetValueEx(key, name, type, reinterpret_cast<const quint8*>(data.constData()),
                           static_cast<quint32>(data.size())),
             ERROR_SUCCESS);
    RegCloseKey(key);
}

// Gives a key below HKEY_CURRENT_USER the rights its security would grant.
void Guard(const std::shared_ptr<TRegistryStore>& store, const QString& name, REGSAM granted)
{
    // Edits the store's tree directly through Change instead of RegCreateKeyEx, so the key can be
    // given a Granted mask of its own. The value v holds the DWORD 5 that readHelpers and
    // readRegIntegerFallsBackToTheDefault expect. The QCOMPARE checks the status that Change
    // returns.
    QCOMPARE(store->Change([&](TRegKey& root) {
        TRegKey key;
        key.Name = name;
        key.Granted = granted;
        key.Values.append(TRegValue{"v", REG_DWORD, QByteArray("\x05\0\0\0", 4)});
        root.SubKeys.append(key);
        return ERROR_SUCCESS;
    }),
             ERROR_SUCCESS);
}

} // namespace

// QtTest runs each private slot as a test function and calls init before and cleanup after each
// function and each data row. Every case therefore starts from a new HKEY_CURRENT_USER store
// backed by a file in a new fixture tree.
class TestPellRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void createsWithDefaults();
    void rootKeyName_data();
    void rootKeyName();
    void openKeyPaths();
    void failedOpenKeepsTheOpenKey();
    void changingTheRootClosesTheKey();
    void openKeyReadOnlyTriesThreeMasks_data();
    void openKeyReadOnlyTriesThreeMasks();
    void getDataAsString_data();
    void getDataAsString();
    void readInteger_data();
    void readInteger();
    void readInteger64_data();
    void readInteger64();
    void readBinaryDataCopiesOnlyWhenItFits();
    void getDataAndInfo();
    void deleteValue();
    void readHelpers_data();
    void readHelpers();
    void readRegIntegerFallsBackToTheDefault_data();
    void readRegIntegerFallsBackToTheDefault();
    void writeRegStringReachesANewStore();
    void deleteRegValue();
    void readOnlyMachineRoot();
    void getRegAccessFlags_data();
    void getRegAccessFlags();
    void versionRecordFollowsTheKernel();
    void isOSVersionOrGreater_data();
    void isOSVersionOrGreater();

private:
    std::unique_ptr<TFixtureTree> fTree;
    // Path of the HKCU store's file. Tests build second stores on it to see what the registry
    // calls actually saved.
    QString fHkcuFile;
    // The store installed for HKEY_CURRENT_USER. Guard edits it directly.
    std::shared_ptr<TRegistryStore> fHkcu;
};

void TestPellRegistry::init()
{
    // A new tree and store for each test function and data row, so values from one row never reach
    // the next. The store file only appears with the first write.
    fTree = std::make_unique<TFixtureTree>();
    fHkcuFile = fTree->Path("config/Twinscout/registry-hkcu.json");
    fHkcu = std::make_shared<TRegistryStore>(fHkcuFile);
    SetRegistryStore(HKEY_CURRENT_USER, fHkcu);
}

void TestPellRegistry::cleanup()
{
    // Installs a store built without arguments before our pointers are dropped, so the global
    // HKEY_CURRENT_USER mapping stops referring to fHkcu and its file in the fixture tree.
    SetRegistryStore(HKEY_CURRENT_USER, std::make_shared<TRegistryStore>());
    fHkcu.reset();
    fTree.reset();
}

void TestPellRegistry::createsWithDefaults()
{
    // A default TPellRegistry targets HKEY_CURRENT_USER with access 0xF003F, the Win32 value of
    // KEY_ALL_ACCESS, has lazy writing on and has no key open.
    TPellRegistry registry;
    QCOMPARE(registry.RootKey(), HKEY_CURRENT_USER);
    QCOMPARE(registry.Access(), REGSAM(0xF003F));
    QVERIFY(registry.LazyWrite());
    QCOMPARE(registry.CurrentKey(), HKEY(0));
    QVERIFY(registry.CurrentPath().isEmpty());
    QCOMPARE(registry.LastError(), 0);
    QVERIFY(registry.LastErrorMsg().isEmpty());
}

void TestPellRegistry::rootKeyName_data()
{
    QTest::addColumn<HKEY>("root");
    QTest::addColumn<QString>("name");

    // RootKeyName maps the seven predefined handles 0x80000000 through 0x80000006 to their names.
    // Any other value, below or above that range, gives an empty string.
    QTest::newRow("0x80000000") << HKEY(0x80000000) << "HKEY_CLASSES_ROOT";
    QTest::newRow("0x80000001") << HKEY(0x80000001) << "HKEY_CURRENT_USER";
    QTest::newRow("0x80000002") << HKEY(0x80000002) << "HKEY_LOCAL_MACHINE";
    QTest::newRow("0x80000003") << HKEY(0x80000003) << "HKEY_USERS";
    QTest::newRow("0x80000004") << HKEY(0x80000004) << "HKEY_PERFORMANCE_DATA";
    QTest::newRow("0x80000005") << HKEY(0x80000005) << "HKEY_CURRENT_CONFIG";
    QTest::newRow("0x80000006") << HKEY(0x80000006) << "HKEY_DYN_DATA";
    QTest::newRow("0x80000007") << HKEY(0x80000007) << "";
    QTest::newRow("0x7FFFFFFF") << HKEY(0x7FFFFFFF) << "";
    QTest::newRow("0") << HKEY(0) << "";
}

void TestPellRegistry::rootKeyName()
{
    QFETCH(HKEY, root);
    QFETCH(QString, name);
    TPellRegistry registry;
    registry.SetRootKey(root);
    QCOMPARE(registry.RootKeyName(), name);
}

void TestPellRegistry::openKeyPaths()
{
    // There are two keys named X, one under Software and one at the root, and their values show
    // whether an open was relative or absolute.
    Put("Software\\X", "v", REG_SZ, RegStringBytes("inner"));
    Put("X", "v", REG_SZ, RegStringBytes("top"));
    TPellRegistry registry;
    QVERIFY(registry.OpenKey("Software", false));
    QCOMPARE(registry.CurrentPath(), QString("Software"));
    // A path without a leading backslash is opened below the current key, so the current path
    // grows from Software to Software\X.
    QVERIFY(registry.OpenKey("X", false));
    QCOMPARE(registry.CurrentPath(), QString("Software\\X"));
    QCOMPARE(registry.GetDataAsString("v", false), QString("inner"));

    // There is no Software below Software\X, so the relative open fails.
    QVERIFY(registry.OpenKey("Software", false) == false);
    // A leading backslash starts again from the root key and replaces the current path instead of
    // extending it.
    QVERIFY(registry.OpenKey("\\X", false));
    QCOMPARE(registry.CurrentPath(), QString("X"));
    QCOMPARE(registry.GetDataAsString("v", false), QString("top"));

    // With create true every missing key on the path is made, and the stored current path drops
    // the leading backslash.
    QVERIFY(registry.OpenKey("\\Software\\New\\Deeper", true));
    QCOMPARE(registry.CurrentPath(), QString("Software\\New\\Deeper"));
    QCOMPARE(registry.LastError(), ERROR_SUCCESS);
    registry.CloseKey();
    QCOMPARE(registry.CurrentKey(), HKEY(0));
    QVERIFY(registry.CurrentPath().isEmpty());
    // A second store reading the file finds the new keys even when they are looked up in lower
    // case. The creation was therefore saved, and key names match without regard to case.
    QVERIFY(TRegistryStore(fHkcuFile).Key({"software", "new", "deeper"}));
}

void TestPellRegistry::failedOpenKeepsTheOpenKey()
{
    Put("Software", "v", REG_SZ, RegStringBytes("kept"));
    TPellRegistry registry;
    registry.SetLazyWrite(false);
    QVERIFY(registry.OpenKey("Software", false));
    const HKEY open = registry.CurrentKey();
    // The failed open sets LastError and a message but leaves the Software handle and path in
    // place.
    QVERIFY(!registry.OpenKey("Missing", false));
    QCOMPARE(registry.LastError(), ERROR_FILE_NOT_FOUND);
    QVERIFY(!registry.LastErrorMsg().isEmpty());
    // A failed OpenKeyReadOnly on an absolute path also keeps the open key.
    QVERIFY(!registry.OpenKeyReadOnly("\\Missing"));
    QCOMPARE(registry.CurrentKey(), open);
    QCOMPARE(registry.CurrentPath(), QString("Software"));
    QCOMPARE(registry.GetDataAsString("v", false), QString("kept"));
    // Opening without create never adds the missing key to the file.
    QVERIFY(!TRegistryStore(fHkcuFile).Key({"Software", "Missing"}));
}

void TestPellRegistry::changingTheRootClosesTheKey()
{
    // An empty REG_SZ, written only so that Software exists.
    Put("Software", "v", REG_SZ, {});
    TPellRegistry registry;
    QVERIFY(registry.OpenKey("Software", false));
    // Setting the root that is already in use keeps the open key and its path.
    registry.SetRootKey(HKEY_CURRENT_USER);
    QCOMPARE(registry.CurrentPath(), QString("Software"));
    // A different root closes the key and clears the path.
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    QCOMPARE(registry.RootKey(), HKEY_LOCAL_MACHINE);
    QCOMPARE(registry.CurrentKey(), HKEY(0));
    QVERIFY(registry.CurrentPath().isEmpty());
}

void TestPellRegistry::openKeyReadOnlyTriesThreeMasks_data()
{
    QTest::addColumn<REGSAM>("granted");
    QTest::addColumn<REGSAM>("access");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<REGSAM>("accessAfter");

    // The rows show OpenKeyReadOnly trying KEY_READ (0x20019), then 0x20009, then KEY_QUERY_VALUE
    // (0x1). Each attempt keeps the WOW64 view bits of the previous access, and Access is left at
    // the first mask the key's Granted rights allow. For example, with 0x20009 granted, KEY_READ
    // needs the notify bit 0x10, which is missing, so the second mask wins.
    QTest::newRow("full rights") << KEY_ALL_ACCESS << KEY_ALL_ACCESS << true << REGSAM(0x20019);
    QTest::newRow("enumerate and query")
        << REGSAM(0x20009) << KEY_ALL_ACCESS << true << REGSAM(0x20009);
    QTest::newRow("query only") << REGSAM(0x1) << KEY_ALL_ACCESS << true << REGSAM(0x1);
    // The 64-bit view bit 0x100 is carried over: 0x1 | 0x100 = 0x101.
    QTest::newRow("query only, 64-bit view")
        << REGSAM(0x1) << (KEY_ALL_ACCESS | KEY_WOW64_64KEY) << true << REGSAM(0x101);
    // The 32-bit view bit 0x200 survives from a write access: KEY_READ | 0x200 = 0x20219.
    QTest::newRow("read, 32-bit view")
        << KEY_READ << (KEY_WRITE | KEY_WOW64_32KEY) << true << REGSAM(0x20219);
    // When no mask opens the key, Access goes back to its earlier value and LastError is
    // ERROR_ACCESS_DENIED.
    QTest::newRow("set value only") << KEY_SET_VALUE << KEY_ALL_ACCESS << false << KEY_ALL_ACCESS;
}

void TestPellRegistry::openKeyReadOnlyTriesThreeMasks()
{
    QFETCH(REGSAM, granted);
    QFETCH(REGSAM, access);
    QFETCH(bool, opens);
    QFETCH(REGSAM, accessAfter);
    Guard(fHkcu, "Guarded", granted);
    TPellRegistry registry;
    registry.SetAccess(access);
    QCOMPARE(registry.OpenKeyReadOnly("Guarded"), opens);
    QCOMPARE(registry.Access(), accessAfter);
    QCOMPARE(registry.LastError(), opens ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    QCOMPARE(registry.CurrentPath(), opens ? QString("Guarded") : QString());
    qint32 value = 0;
    // ReadInteger on v succeeds exactly when a key was opened, which also shows that a query-only
    // handle can read values.
    QCOMPARE(registry.ReadInteger("v", value), opens);
}

void TestPellRegistry::getDataAsString_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("prefixed");

    // REG_SZ data are the UTF-16LE bytes RegStringBytes produces, and for this type both forms
    // give the same text.
    QTest::newRow("REG_SZ") << REG_SZ << RegStringBytes("Grüße") << "Grüße"
                            << "Grüße";
    // Text without a terminating NUL is still read up to the end of the data.
    QTest::newRow("REG_SZ without NUL") << REG_SZ << QByteArray("a\0b\0", 4) << "ab"
                                        << "ab";
    // Reading stops at the first NUL code unit, so the b after it is dropped.
    QTest::newRow("REG_SZ ends at NUL") << REG_SZ << QByteArray("a\0\0\0b\0\0\0", 8) << "a"
                                        << "a";
    QTest::newRow("empty REG_SZ") << REG_SZ << QByteArray() << ""
                                  << "";
    // REG_EXPAND_SZ is not expanded. Plain, it reads as text. With the prefix, it is written as
    // hex(2): followed by every byte, NUL included, where the number in hex( ) is the type written
    // in hex.
    QTest::newRow("REG_EXPAND_SZ") << REG_EXPAND_SZ << RegStringBytes("%A%") << "%A%"
                                   << "hex(2):25,00,41,00,25,00,00,00";
    // Types shown as bytes print each byte as two upper-case hex digits, joined by commas.
    QTest::newRow("REG_BINARY") << REG_BINARY << QByteArray("\x01\xAB", 2) << "01,AB"
                                << "hex(3):01,AB";
    QTest::newRow("empty REG_BINARY") << REG_BINARY << QByteArray() << ""
                                      << "hex(3):";
    // A DWORD prints as unsigned decimal. With the prefix it prints as dword: and eight upper-case
    // hex digits.
    QTest::newRow("REG_DWORD 255") << REG_DWORD << QByteArray("\xFF\0\0\0", 4) << "255"
                                   << "dword:000000FF";
    QTest::newRow("REG_DWORD all bits")
        << REG_DWORD << QByteArray("\xFF\xFF\xFF\xFF", 4) << "4294967295"
        << "dword:FFFFFFFF";
    // Fewer than four bytes under REG_DWORD give empty text in both forms.
    QTest::newRow("short REG_DWORD") << REG_DWORD << QByteArray("\xFF", 1) << ""
                                     << "";
    // Big-endian data are read in little-endian order: 00 00 00 01 gives 0x01000000, which is
    // 16777216. The prefixed form is just the hex(5) bytes.
    QTest::newRow("REG_DWORD_BIG_ENDIAN")
        << REG_DWORD_BIG_ENDIAN << QByteArray("\0\0\0\x01", 4) << "16777216"
        << "hex(5):00,00,00,01";
    // REG_QWORD reads eight little-endian bytes, so a 01 in byte 4 gives 2^32, which is
    // 4294967296. Its prefix is hex(b) because the type is 11.
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray("\0\0\0\0\x01\0\0\0", 8) << "4294967296"
                               << "hex(b):00,00,00,00,01,00,00,00";
    // REG_MULTI_SZ is not split into strings; both forms list its raw bytes.
    QTest::newRow("REG_MULTI_SZ") << REG_MULTI_SZ << QByteArray("a\0\0\0b\0\0\0\0\0", 10)
                                  << "61,00,00,00,62,00,00,00,00,00"
                                  << "hex(7):61,00,00,00,62,00,00,00,00,00";
    QTest::newRow("REG_NONE") << REG_NONE << QByteArray("\x0F", 1) << "0F"
                              << "hex(0):0F";
}

void TestPellRegistry::getDataAsString()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, plain);
    QFETCH(QString, prefixed);
    Put(kTsc, "value", type, data);
    TPellRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(kTsc));
    QCOMPARE(registry.GetDataAsString("value", false), plain);
    QCOMPARE(registry.GetDataAsString("value", true), prefixed);
    // A missing value gives empty text even with the prefix and leaves ERROR_FILE_NOT_FOUND in
    // LastError.
    QVERIFY(registry.GetDataAsString("missing", true).isEmpty());
    QCOMPARE(registry.LastError(), ERROR_FILE_NOT_FOUND);
}

void TestPellRegistry::readInteger_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint32>("value");

    // ReadInteger accepts only four bytes under REG_DWORD or REG_DWORD_BIG_ENDIAN. In every
    // refused row the variable keeps its earlier 42.
    QTest::newRow("REG_DWORD") << REG_DWORD << QByteArray("\xFF\0\0\0", 4) << true << 255;
    // All bits set reads as -1 in the signed 32-bit result.
    QTest::newRow("REG_DWORD all bits")
        << REG_DWORD << QByteArray("\xFF\xFF\xFF\xFF", 4) << true << -1;
    // Big-endian data are not byte-swapped: 00 00 00 01 taken as stored is 0x01000000.
    QTest::newRow("big endian as stored")
        << REG_DWORD_BIG_ENDIAN << QByteArray("\0\0\0\x01", 4) << true << 0x01000000;
    // A string of digits is not parsed.
    QTest::newRow("REG_SZ") << REG_SZ << RegStringBytes("7") << false << 42;
    // Four bytes of another type are refused on the type alone.
    QTest::newRow("REG_BINARY of 4 bytes")
        << REG_BINARY << QByteArray("\x07\0\0\0", 4) << false << 42;
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray(8, '\x01') << false << 42;
    QTest::newRow("REG_DWORD of 2 bytes") << REG_DWORD << QByteArray("\x07\0", 2) << false << 42;
    QTest::newRow("REG_DWORD of 8 bytes") << REG_DWORD << QByteArray(8, '\x01') << false << 42;
}

void TestPellRegistry::readInteger()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, read);
    QFETCH(qint32, value);
    Put(kTsc, "value", type, data);
    TPellRegistry registry;
    QVERIFY(registry.OpenKey(kTsc, false));
    // Starts at 42 so that a refused read can be seen to leave the variable untouched.
    qint32 number = 42;
    QCOMPARE(registry.ReadInteger("value", number), read);
    QCOMPARE(number, value);
    // A missing value also leaves the last result in place.
    QVERIFY(!registry.ReadInteger("missing", number));
    QCOMPARE(number, value);
}

void TestPellRegistry::readInteger64_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("value");

    // ReadInteger64 takes up to the first eight bytes of any type as a little-endian number and
    // pads shorter data with zero bytes: 01 00 00 00 02 00 00 00 is 0x0000000200000001.
    QTest::newRow("REG_QWORD") << REG_QWORD << QByteArray("\x01\0\0\0\x02\0\0\0", 8)
                               << qint64(0x0000000200000001);
    QTest::newRow("REG_QWORD negative") << REG_QWORD << QByteArray(8, '\xFF') << qint64(-1);
    // Four FF bytes are zero-extended to 0x00000000FFFFFFFF, not sign-extended to -1.
    QTest::newRow("REG_DWORD zero-extended")
        << REG_DWORD << QByteArray("\xFF\xFF\xFF\xFF", 4) << qint64(0xFFFFFFFF);
    // The UTF-16 bytes of "1" with their NUL, 31 00 00 00, read as 0x31.
    QTest::newRow("REG_SZ bytes") << REG_SZ << RegStringBytes("1") << qint64(0x31);
    // The literal holds nine bytes, and the ninth, 09, is ignored.
    QTest::newRow("longer value") << REG_BINARY
                                  << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09")
                                  << qint64(0x0807060504030201);
    // Empty data read as 0, and so does a missing value.
    QTest::newRow("empty") << REG_BINARY << QByteArray() << qint64(0);
}

void TestPellRegistry::readInteger64()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(qint64, value);
    Put(kTsc, "value", type, data);
    TPellRegistry registry;
    QVERIFY(registry.OpenKey(kTsc, false));
    QCOMPARE(registry.ReadInteger64("value"), value);
    QCOMPARE(registry.ReadInteger64("missing"), qint64(0));
}

void TestPellRegistry::readBinaryDataCopiesOnlyWhenItFits()
{
    Put(kTsc, "value", REG_BINARY, QByteArray("\x01\x02\x03", 3));
    TPellRegistry registry;
    QVERIFY(registry.OpenKey(kTsc, false));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The three-byte value does not fit the two-byte buffer. Its size, 3, is returned and nothing
    // is copied, as the unchanged x bytes show.
    QCOMPARE(registry.ReadBinaryData("value", buffer, 2), 3);
    QCOMPARE(QByteArray(buffer, 4), QByteArray("xxxx"));
    // With room, exactly the three data bytes are copied and the fourth buffer byte is left alone.
    QCOMPARE(registry.ReadBinaryData("value", buffer, 4), 3);
    QCOMPARE(QByteArray(buffer, 4), QByteArray("\x01\x02\x03x"));
    // A missing value returns 0.
    QCOMPARE(registry.ReadBinaryData("missing", buffer, 4), 0);
}

void TestPellRegistry::getDataAndInfo()
{
    Put(kTsc, "value", REG_BINARY, QByteArray("\x01\x02\x03", 3));
    TPellRegistry registry;
    QVERIFY(registry.OpenKey(kTsc, false));
    TRegDataInfoEx info;
    // GetDataInfo fills the type and the byte count.
    QVERIFY(registry.GetDataInfo("value", info));
    QCOMPARE(info.RegData, quint8(REG_BINARY));
    QCOMPARE(info.DataSize, 3);
    // On failure it resets info to REG_NONE and 0 instead of leaving the previous answer.
    QVERIFY(!registry.GetDataInfo("missing", info));
    QCOMPARE(info.RegData, quint8(REG_NONE));
    QCOMPARE(info.DataSize, 0);

    char buffer[3] = {};
    quint32 type = REG_NONE;
    // GetData returns the number of bytes read and sets type.
    QCOMPARE(registry.GetData("value", buffer, 3, type), 3);
    QCOMPARE(type, REG_BINARY);
    // A buffer one byte short gives -1, with ERROR_MORE_DATA in LastError.
    QCOMPARE(registry.GetData("value", buffer, 2, type), -1);
    QCOMPARE(registry.LastError(), ERROR_MORE_DATA);
    QCOMPARE(registry.GetData("missing", buffer, 3, type), -1);
    QCOMPARE(registry.LastError(), ERROR_FILE_NOT_FOUND);
    // After CloseKey there is no handle, so queries fail with ERROR_INVALID_HANDLE.
    registry.CloseKey();
    QVERIFY(!registry.GetDataInfo("value", info));
    QCOMPARE(registry.LastError(), ERROR_INVALID_HANDLE);
}

void TestPellRegistry::deleteValue()
{
    Put(kTsc, "value", REG_SZ, RegStringBytes("x"));
    TPellRegistry registry;
    QVERIFY(registry.OpenKey(kTsc, false));
    // Value names match without regard to case, so VALUE deletes value.
    QVERIFY(registry.DeleteValue("VALUE"));
    QVERIFY(!registry.DeleteValue("value"));
    QCOMPARE(registry.LastError(), ERROR_FILE_NOT_FOUND);
    // The key stays in the file with no values left.
    QVERIFY(TRegistryStore(fHkcuFile).Key(kTsc.split('\\'))->Values.isEmpty());
}

void TestPellRegistry::readHelpers_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("text");

    // ReadRegString returns whether the key could be opened. The text is empty when the value is
    // missing or the key was not opened.
    QTest::newRow("string") << kTsc << "guid" << true << "{0F1E}";
    // A leading backslash on the path gives the same result.
    QTest::newRow("absolute path") << "\\" + kTsc << "guid" << true << "{0F1E}";
    QTest::newRow("dword") << kTsc << "flags" << true << "255";
    // Binary data come back as comma-joined hex bytes, without the hex(3): prefix.
    QTest::newRow("binary without prefix") << kTsc << "blob" << true << "01,AB";
    QTest::newRow("missing value") << kTsc << "none" << true << "";
    QTest::newRow("missing key") << "SOFTWARE\\None"
                                 << "guid" << false << "";
    // Guard grants this key only KEY_QUERY_VALUE, yet the helpers still open it and read the DWORD
    // 5.
    QTest::newRow("query-only key") << "Guarded"
                                    << "v" << true << "5";
    // KEY_SET_VALUE alone allows no reading, so the key is not opened.
    QTest::newRow("key without rights") << "Closed"
                                        << "v" << false << "";
}

void TestPellRegistry::readHelpers()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, valueName);
    QFETCH(bool, opens);
    QFETCH(QString, text);
    Put(kTsc, "guid", REG_SZ, RegStringBytes("{0F1E}"));
    Put(kTsc, "flags", REG_DWORD, QByteArray("\xFF\0\0\0", 4));
    Put(kTsc, "blob", REG_BINARY, QByteArray("\x01\xAB", 2));
    Guard(fHkcu, "Guarded", KEY_QUERY_VALUE);
    Guard(fHkcu, "Closed", KEY_SET_VALUE);
    // Starts as stale to prove that ReadRegString overwrites the output even when it fails.
    QString read = "stale";
    QCOMPARE(ReadRegString(HKEY_CURRENT_USER, keyPath, valueName, read, true), opens);
    QCOMPARE(read, text);
    // GetRegString gives the same text but does not report whether the key opened.
    QCOMPARE(GetRegString(HKEY_CURRENT_USER, keyPath, valueName), text);
}

void TestPellRegistry::readRegIntegerFallsBackToTheDefault_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<qint32>("value");

    // ReadRegInteger returns the DWORD. It returns the given default, -7, when the value is
    // missing, is not a DWORD or sits in a key that cannot be opened.
    QTest::newRow("dword") << kTsc << "flags" << 255;
    // The REG_SZ "12" is not converted, so the default comes back.
    QTest::newRow("REG_SZ gives the default") << kTsc << "text" << -7;
    QTest::newRow("missing value") << kTsc << "none" << -7;
    QTest::newRow("missing key") << "None"
                                 << "flags" << -7;
    // The query-only key still yields its DWORD 5.
    QTest::newRow("query-only key") << "Guarded"
                                    << "v" << 5;
    QTest::newRow("key without rights") << "Closed"
                                        << "v" << -7;
}

void TestPellRegistry::readRegIntegerFallsBackToTheDefault()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, valueName);
    QFETCH(qint32, value);
    Put(kTsc, "flags", REG_DWORD, QByteArray("\xFF\0\0\0", 4));
    Put(kTsc, "text", REG_SZ, RegStringBytes("12"));
    Guard(fHkcu, "Guarded", KEY_QUERY_VALUE);
    Guard(fHkcu, "Closed", KEY_SET_VALUE);
    QCOMPARE(ReadRegInteger(HKEY_CURRENT_USER, keyPath, valueName, -7, false), value);
}

void TestPellRegistry::writeRegStringReachesANewStore()
{
    // kTsc is created on the way, in a store whose file does not exist yet.
    QVERIFY(WriteRegString(HKEY_CURRENT_USER, kTsc, "guid", "{A1B2}"));
    QVERIFY(WriteRegInteger(HKEY_CURRENT_USER, kTsc, "flags", 3));
    // GUID matches the existing guid without regard to case, so the old data are overwritten and
    // no value is added.
    QVERIFY(WriteRegString(HKEY_CURRENT_USER, kTsc, "GUID", "{C3D4}"));
    // A new store on the same file sees only what reached the file, so the checks below show that
    // the writes were saved.
    SetRegistryStore(HKEY_CURRENT_USER, std::make_shared<TRegistryStore>(fHkcuFile));
    QCOMPARE(GetRegString(HKEY_CURRENT_USER, kTsc, "guid"), QString("{C3D4}"));
    QCOMPARE(ReadRegInteger(HKEY_CURRENT_USER, kTsc, "flags", 0), 3);
    TPellRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(kTsc));
    TRegDataInfoEx info;
    QVERIFY(registry.GetDataInfo("guid", info));
    QCOMPARE(info.RegData, quint8(REG_SZ));
    // {C3D4} is six UTF-16 code units plus a NUL, and 7 x 2 = 14 bytes.
    QCOMPARE(info.DataSize, 14);
}

void TestPellRegistry::deleteRegValue()
{
    Put(kTsc, "guid", REG_SZ, RegStringBytes("x"));
    QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kTsc, "guid"));
    // A second delete fails because the value is already gone.
    QVERIFY(!DeleteRegValue(HKEY_CURRENT_USER, kTsc, "guid"));
    QVERIFY(!DeleteRegValue(HKEY_CURRENT_USER, "Software\\None", "guid"));
    // Deleting from a missing key fails without creating that key.
    QVERIFY(!TRegistryStore(fHkcuFile).Key({"Software", "None"}));
}

void TestPellRegistry::readOnlyMachineRoot()
{
    // Store file for the machine root, holding one REG_SZ under the key names of kTsc.
    const QString file = fTree->Write("etc/registry-hklm.json", R"({"keys": {"SOFTWARE": {"keys":
        {"Pellworks": {"keys": {"TSC": {"values": {"InstallDir": {"type": "REG_SZ",
        "text": "/opt/twinscout"}}}}}}}}})");
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The bytes are taken before any call so that the end can prove nothing was written.
    const QByteArray before = stored.readAll();
    // The second argument, true, makes the store read-only.
    SetRegistryStore(HKEY_LOCAL_MACHINE, std::make_shared<TRegistryStore>(file, true));

    QCOMPARE(GetRegString(HKEY_LOCAL_MACHINE, kTsc, "InstallDir"), QString("/opt/twinscout"));
    // The helpers report failure instead of writing.
    QVERIFY(!WriteRegString(HKEY_LOCAL_MACHINE, kTsc, "InstallDir", "/tmp"));
    QVERIFY(!DeleteRegValue(HKEY_LOCAL_MACHINE, kTsc, "InstallDir"));
    TPellRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // OpenKey asks for the default KEY_ALL_ACCESS, which the read-only store refuses with
    // ERROR_ACCESS_DENIED and that code's message text.
    QVERIFY(!registry.OpenKey(kTsc, false));
    QCOMPARE(registry.LastError(), ERROR_ACCESS_DENIED);
    QCOMPARE(registry.LastErrorMsg(), QString("Access is denied."));
    // OpenKeyReadOnly succeeds with its first mask, so Access stays at KEY_READ.
    QVERIFY(registry.OpenKeyReadOnly(kTsc));
    QCOMPARE(registry.Access(), KEY_READ);
    // Even with a key open, deletion is refused.
    QVERIFY(!registry.DeleteValue("InstallDir"));
    QCOMPARE(registry.LastError(), ERROR_ACCESS_DENIED);
    QCOMPARE(GetRegString(HKEY_LOCAL_MACHINE, kTsc, "InstallDir"), QString("/opt/twinscout"));
    QVERIFY(stored.seek(0));
    QCOMPARE(stored.readAll(), before);
    // cleanup resets only HKEY_CURRENT_USER, so the machine root is reset here to keep later tests
    // from seeing this file.
    SetRegistryStore(HKEY_LOCAL_MACHINE, std::make_shared<TRegistryStore>());
}

void TestPellRegistry::getRegAccessFlags_data()
{
    QTest::addColumn<QString>("keyPath");

    // Paths with and without a Wow6432Node part, in either case, must not change the answer.
    QTest::newRow("empty") << "";
    QTest::newRow("software") << "SOFTWARE\\Pellworks\\TSC";
    QTest::newRow("32-bit node") << "SOFTWARE\\Wow6432Node\\Pellworks";
    QTest::newRow("32-bit node, lower case") << "\\software\\wow6432node";
}

void TestPellRegistry::getRegAccessFlags()
{
    QFETCH(QString, keyPath);
    // Only a host that is not WOW64 is covered. There neither the path nor the view flag matters:
    // read-only asks for KEY_READ (0x20019), otherwise KEY_ALL_ACCESS (0xF003F).
    QVERIFY(!IsWow64Windows());
    for (const bool view : {false, true}) {
        QCOMPARE(GetRegAccessFlags(keyPath, true, view), REGSAM(0x20019));
        QCOMPARE(GetRegAccessFlags(keyPath, false, view), REGSAM(0xF003F));
    }
}

void TestPellRegistry::versionRecordFollowsTheKernel()
{
    struct utsname names
    {
    };
    // uname supplies the kernel release that the version record is compared with.
    QCOMPARE(uname(&names), 0);
    TOSVersionInfoEx info;
    QVERIFY(GetOSVersionInfo(info));
    // The record reports its fixed size, 284, in OSVersionInfoSize.
    QCOMPARE(info.OSVersionInfoSize, 284u);
    // GetOSVersionText joins major, minor and build with dots.
    const QString text = GetOSVersionText();
    QCOMPARE(
        text,
        QString("%1.%2.%3").arg(info.MajorVersion).arg(info.MinorVersion).arg(info.BuildNumber));
    // "6.1.0-18-amd64" reads as 6.1.0, "6.18.44-fc" as 6.18.44.
    const QString release = QString::fromLatin1(names.release);
    QVERIFY2(release.startsWith(text), qPrintable(release + " vs " + text));
    // The character after the prefix must not be a digit, so a text of 6.1 could not pass for a
    // 6.18 release.
    QVERIFY(release.size() == text.size() || !release.at(text.size()).isDigit());
    QVERIFY(IsWindows7OrGreater());
    QVERIFY(!IsWow64Windows());
}

void TestPellRegistry::isOSVersionOrGreater_data()
{
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<quint16>("servicePack");
    QTest::addColumn<bool>("result");

    // Rows are built from the running kernel's own version, so the expected results hold on any
    // host.
    TOSVersionInfoEx info;
    QVERIFY(GetOSVersionInfo(info));
    const quint32 major = info.MajorVersion;
    const quint32 minor = info.MinorVersion;
    QTest::newRow("same version") << major << minor << quint16(0) << true;
    // The same major and minor with service pack 1 is refused, so the recorded service pack is
    // below 1.
    QTest::newRow("service pack above") << major << minor << quint16(1) << false;
    QTest::newRow("minor above") << major << minor + 1 << quint16(0) << false;
    QTest::newRow("major above") << major + 1 << quint32(0) << quint16(0) << false;
    // A lower major wins whatever the minor and service pack are.
    QTest::newRow("major below, any minor") << major - 1 << quint32(999) << quint16(9) << true;
    // Asks for 6.1 and expects true only when the kernel is at 6.1 or later.
    QTest::newRow("Windows 7") << quint32(6) << quint32(1) << quint16(0)
                               << (major > 6 || (major == 6 && minor >= 1));
    // Added only when minor is above 0, because minor - 1 on an unsigned 0 would wrap to
    // 4294967295.
    if (minor > 0)
        QTest::newRow("minor below") << major << minor - 1 << quint16(9) << true;
}

void TestPellRegistry::isOSVersionOrGreater()
{
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(quint16, servicePack);
    QFETCH(bool, result);
    QCOMPARE(IsOSVersionOrGreater(major, minor, servicePack), result);
}

QTEST_GUILESS_MAIN(TestPellRegistry)
#include "tst_pellregistry.moc"
