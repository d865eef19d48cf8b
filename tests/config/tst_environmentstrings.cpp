// Folder tokens: registration order, the first-wins rule and the expansion.
#include "config/EnvironmentStrings.h"

#include <QtTest>

namespace {

// Stands in for the two lookups the table is built from. The first maps a folder number to a path
// and the second maps an environment name to its value. Anything not listed gives an empty string.
TEnvironmentStrings::TSources FakeSources()
{
    return {[](int csidl) -> QString {
                switch (csidl) {
                case 5:
                    return "/home/me/Documents";
                case 26:
                    return "/home/me/.config";
                case 36:
                    return "/usr";
                case 40:
                    return "/home/me";
                default:
                    return {};
                }
            },
            [](const QString& name) -> QString {
                if (name == "SystemRoot")
                    return "/usr";
                if (name == "TEMP")
                    return "%SystemRoot%/tmp"; // a value holding a later token
                return {};
            }};
}

} // namespace

class TestEnvironmentStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expandPath_data();
    void expandPath();
    void registration();
    void linuxFolders();
};

void TestEnvironmentStrings::expandPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expanded");
    // Token names match regardless of letter case, so %systemroot% finds the SystemRoot record and
    // the text after the token is kept.
    QTest::newRow("any letter case") << "%systemroot%/x"
                                     << "/usr/x";
    QTest::newRow("shell folder") << "%windows%"
                                  << "/usr";
    // PERSONAL and MYDOCUMENTS are separate records in the registration list, yet both expand to
    // the same documents folder.
    QTest::newRow("documents twice over") << "%MYDOCUMENTS%|%PERSONAL%"
                                          << "/home/me/Documents|/home/me/Documents";
    QTest::newRow("unknown token stays") << "%NO_SUCH%/a"
                                         << "%NO_SUCH%/a";
    QTest::newRow("no token") << "/plain"
                              << "/plain";
    // The inserted value keeps its %SystemRoot% token, so text put in by one record is not
    // expanded again.
    QTest::newRow("value expanded by a later record") << "%TEMP%"
                                                      << "%SystemRoot%/tmp";
    // No fake source returns this path. The expected value is the profile folder /home/me with
    // AppData/LocalLow appended.
    QTest::newRow("always registered") << "%LOCAL_APPDATA_LOW%"
                                       << "/home/me/AppData/LocalLow";
    // A token whose lookup gives nothing has no record, so it stays as written.
    QTest::newRow("empty folder not registered") << "%DRIVES%"
                                                 << "%DRIVES%";
}

void TestEnvironmentStrings::expandPath()
{
    QFETCH(QString, text);
    QFETCH(QString, expanded);
    const TEnvironmentStrings table(FakeSources());
    QCOMPARE(table.ExpandPath(text), expanded);
}

void TestEnvironmentStrings::registration()
{
    const TEnvironmentStrings table(FakeSources());
    QStringList names;
    for (const TEnvironmentStringRec* rec : table.PathList)
        names.append(rec->Name);
    // Records are kept in registration order. Names whose fake lookup is empty do not appear,
    // which leaves eight.
    QCOMPARE(names, QStringList({"PERSONAL", "MYDOCUMENTS", "APPDATA", "WINDOWS", "PROFILE",
                                 "LOCAL_APPDATA_LOW", "SystemRoot", "TEMP"}));
    QCOMPARE(table.PathCount(), 8);
}

void TestEnvironmentStrings::linuxFolders()
{
    // Set before the table is built, since this table uses its default sources instead of
    // FakeSources. APPDATA is expected to follow this variable.
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg-home");
    const TEnvironmentStrings table;
    QCOMPARE(table.ExpandPath("%APPDATA%"), "/tmp/cfg-home");
    QCOMPARE(table.ExpandPath("%PROGRAM_FILES%|%COMMON_APPDATA%|%SYSTEM%"),
             "/opt|/var/lib|/usr/lib");
    QCOMPARE(table.ExpandPath("%windir%|%ProgramData%"), "/usr|/var/lib");
    // HOMEDRIVE has no record here, so the token comes back unchanged.
    QCOMPARE(table.ExpandPath("%HOMEDRIVE%"), "%HOMEDRIVE%");
    QCOMPARE(table.ExpandPath("%PROFILE%"), QDir::homePath());
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_GUILESS_MAIN(TestEnvironmentStrings)
#include "tst_environmentstrings.moc"
