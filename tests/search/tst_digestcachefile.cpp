// The digest cache's file: where it lives, that only a regular file of the program's own is
// opened there, and the command line's view of it.
#include "DigestCacheFixture.h"
#include "FixtureTree.h"

#include <QProcess>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the command line with its cache and settings in `tree`; the exit code, or -1.
int RunCli(const TFixtureTree& tree, const QStringList& arguments, QString* out,
           QString* err = nullptr)
{
    // The child inherits this environment with the cache and config homes moved into the tree, so
    // it never writes to the user's real cache; the program's path comes from TWINSCOUT_CLI.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", tree.Path("cache"));
    environment.insert("XDG_CONFIG_HOME", tree.Path("config"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TWINSCOUT_CLI"), arguments);
    // A run longer than 60 seconds counts as failed, and no output is read.
    if (!process.waitForFinished(60000))
        return -1;
    *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Standard error is read only when a caller wants it; most checks look at standard output
    // alone.
    if (err)
        *err = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitCode();
}

} // namespace

// Each test makes its own fixture tree; those using the command line point the child process at it
// through its environment.
class TestDigestCacheFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultPath_data();
    void defaultPath();
    void foreignFileInPlaceIsSetAside_data();
    void foreignFileInPlaceIsSetAside();
    void linkedCacheFolder_data();
    void linkedCacheFolder();
    void readOnlyFolderTurnsTheCacheOff();
    void commandLine_data();
    void commandLine();
};

// Only an absolute XDG_CACHE_HOME is used, as the XDG base directory rules require; a relative one
// or none falls back to ~/.cache. The trailing slash in /srv/cache/ must not produce a doubled
// slash.
void TestDigestCacheFile::defaultPath_data()
{
    QTest::addColumn<QByteArray>("cacheHome");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath() + "/.cache/twinscout/digests.sqlite";
    QTest::newRow("absolute") << QByteArray("/srv/cache/") << "/srv/cache/twinscout/digests.sqlite";
    QTest::newRow("relative is ignored") << QByteArray("cache") << home;
    QTest::newRow("unset") << QByteArray() << home;
}

// The variable's old value, and whether it was set at all, are restored before the comparison,
// since a failing QCOMPARE returns early and would otherwise leave the environment changed for the
// next row.
void TestDigestCacheFile::defaultPath()
{
    QFETCH(QByteArray, cacheHome);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    // A null QByteArray marks the unset row; an empty but non-null value would set the variable.
    if (cacheHome.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheHome);
    const QString path = TDigestCache::DefaultPath();
    if (wasSet)
        qputenv("XDG_CACHE_HOME", saved);
    else
        qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(path, expected);
}

// Only a regular file of the program's own is opened: anything else in the database's place,
// or in a place SQLite writes beside it, is moved aside whole (a link, not its target) and a
// new database made; a FIFO must not block.
void TestDigestCacheFile::foreignFileInPlaceIsSetAside_data()
{
    QTest::addColumn<QString>("place"); // "digests.sqlite" or a file SQLite keeps beside it
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("command"); // empty: opened in this process
    const QStringList scan{"scan", "--quiet"};
    const QStringList clear{"cache", "--clear"};
    const QString db = "digests.sqlite";
    // Rows with a command run the command line and look for the warning on its standard error; the
    // others open the cache in this process.
    QTest::newRow("link to a file, scan") << db << "a symbolic link" << scan;
    QTest::newRow("link to a file, clear") << db << "a symbolic link" << clear;
    QTest::newRow("dangling link") << db << "a symbolic link" << QStringList();
    QTest::newRow("FIFO") << db << "a FIFO" << QStringList();
    QTest::newRow("folder") << db << "a folder" << QStringList();
    // Here a valid database exists and a link named digests.sqlite-wal is planted beside it.
    QTest::newRow("link as the write-ahead log") << db + "-wal"
                                                 << "a symbolic link" << scan;
}

void TestDigestCacheFile::foreignFileInPlaceIsSetAside()
{
    QFETCH(QString, place);
    QFETCH(QString, kind);
    QFETCH(QStringList, command);
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("cache/twinscout");
    const QString path = folder + "/digests.sqlite";
    // The link target: its bytes, and the folder holding it, must come through untouched.
    const QByteArray precious("not the cache's to write\n");
    const QString target = tree.Write("elsewhere/precious.txt", precious);
    // For a file kept beside the database, a real database is made first, so only the planted
    // entry is foreign.
    if (place != "digests.sqlite") {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
    }
    const QByteArray native = QFile::encodeName(folder + '/' + place);
    // A FIFO named as the database; opening it for reading would block without a writer, which the
    // test must not do.
    if (kind == "a FIFO")
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    else if (kind == "a folder")
        tree.Write("cache/twinscout/digests.sqlite/inside", "x");
    else if (QTest::currentDataTag() == QLatin1String("dangling link"))
        tree.SymLink("elsewhere/missing", "cache/twinscout/" + place);
    else
        tree.SymLink("elsewhere/precious.txt", "cache/twinscout/" + place);

    // For the write-ahead log row the expected text reads (digests.sqlite-wal is a symbolic link);
    // for the database itself only (a symbolic link).
    const QString warning =
        QString("digest cache .*digests.sqlite unusable \\(%1%2\\), moved to .*broken-.*new one")
            .arg(place == "digests.sqlite" ? QString() : QRegularExpression::escape(place) + " is ",
                 kind);
    if (command.isEmpty()) {
        TDigestCache cache(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, kKey, Digest(3));
        QVERIFY(cache.Commit());
    } else {
        // A scan needs a folder to walk, here two identical 3000-byte files.
        if (command.first() == "scan") {
            tree.Write("files/a.bin", QByteArray(3000, 'x'));
            tree.Write("files/b.bin", QByteArray(3000, 'x'));
            command.append(tree.Path("files"));
        }
        QString out;
        QString err;
        // Exit status 0: finding and setting aside a foreign entry is not an error.
        QCOMPARE(RunCli(tree, command, &out, &err), 0);
        QVERIFY2(err.contains(QRegularExpression(warning)), qPrintable(err));
    }

    // The target keeps its bytes and no file appears beside it, so nothing was written through the
    // link.
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), precious);
    QCOMPARE(QDir(tree.Path("elsewhere")).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList{"precious.txt"});
    // AllEntries with System also lists links, FIFOs and folders, since the entry is moved aside
    // as it is.
    const QStringList aside =
        QDir(folder).entryList({"digests.sqlite.broken-*"}, QDir::AllEntries | QDir::System);
    // mid(14) drops the 14 characters of digests.sqlite, so the log row expects
    // digests.sqlite.broken-<digits>-wal and the database row nothing after the digits.
    QVERIFY2(aside.contains(QRegularExpression("^digests\\.sqlite\\.broken-[0-9-]+" +
                                               QRegularExpression::escape(place.mid(14)) + "$")),
             qPrintable(aside.join(", ")));
    struct stat info
    {
    };
    // The planted place is a regular file afterwards only when it was the database, which was made
    // anew; a side file is not recreated.
    QCOMPARE(lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode),
             place == "digests.sqlite");
    // In every row a regular database file now stands in its place.
    QVERIFY(lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode));
    // Reopening the new file must be silent.
    QTest::failOnWarning(QRegularExpression("digest cache"));
    TDigestCache again(path);
    QVERIFY(again.Open());
    // Only the in-process rows stored kKey; the command line wrote none, so kKey is missing after
    // those rows.
    QCOMPARE(LookupOne(again, TDigestKind::Whole, kKey), command.isEmpty());
}

// The user's own cache folder may be a link; one that others may change is not followed.
void TestDigestCacheFile::linkedCacheFolder_data()
{
    QTest::addColumn<QFile::Permissions>("linkFolder"); // of the folder holding the link
    QTest::addColumn<bool>("used");
    // Group write on the folder holding the link lets others replace the link, so the cache
    // refuses to follow it.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("the user's own link") << owner << true;
    QTest::newRow("link others may replace")
        << (owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup) << false;
}

// The database path runs through home/cache, a link to real; Open follows the link only when the
// folder holding it is owner-only, and only then does the file appear under real.
void TestDigestCacheFile::linkedCacheFolder()
{
    QFETCH(QFile::Permissions, linkFolder);
    QFETCH(bool, used);
    TFixtureTree tree;
    tree.MakeFolder("real");
    tree.SymLink("real", "home/cache");
    QVERIFY(QFile::setPermissions(tree.Path("home"), linkFolder));
    TDigestCache cache(tree.Path("home/cache/twinscout/digests.sqlite"));
    if (!used)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("home/cache may be changed by "
                                                              "others; the cache is off"));
    QCOMPARE(cache.Open(), used);
    QCOMPARE(QFileInfo::exists(tree.Path("real/twinscout/digests.sqlite")), used);
}

void TestDigestCacheFile::readOnlyFolderTurnsTheCacheOff()
{
    // Root passes the permission bits, so the folder would stay writable.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("twinscout");
    // Owner may read and enter the folder but not create files in it.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    TDigestCache cache(folder + "/digests.sqlite");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not writable"));
    // Every call runs before the permissions are restored and the results checked, so a failed
    // check cannot leave an unwritable folder behind for cleanup.
    const bool opened = cache.Open();
    const bool found = LookupOne(cache, TDigestKind::Whole, kKey);
    cache.Remember(TDigestKind::Whole, kKey, Digest(1));
    const bool committed = cache.Commit();
    const bool cleared = cache.Clear();
    const TDigestCache::TStats stats = cache.Stats();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!opened);
    QVERIFY(!found);
    QVERIFY(!committed);
    QVERIFY(!cleared);
    QCOMPARE(stats.Entries, qint64(0));
    // The off cache created nothing: no database file exists afterwards.
    QVERIFY(!QFileInfo::exists(folder + "/digests.sqlite"));
}

void TestDigestCacheFile::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("stored"); // two entries exist before the run
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // a part of standard output
    QTest::addColumn<qint64>("entries"); // afterwards; -1: there is no database
    // The show command reports the two stored entries, whole and partial.
    QTest::newRow("show") << QStringList{"cache"} << true << 0 << "entries: 2\n" << qint64(2);
    // With no database, show prints zero sizes and must not create one, hence -1 entries
    // afterwards.
    QTest::newRow("show, none yet")
        << QStringList{"cache"} << false << 0 << "size: 0 bytes (0 bytes)\nentries: 0\n"
        << qint64(-1);
    QTest::newRow("clear") << QStringList{"cache", "--clear"} << true << 0
                           << "digest cache cleared: " << qint64(0);
    // A scan with --no-cache must not create the database.
    QTest::newRow("scan without cache")
        << QStringList{"scan", "--quiet", "--no-cache"} << false << 0 << "" << qint64(-1);
    // An unknown option exits with status 2 and leaves the stored rows in place.
    QTest::newRow("bad option") << QStringList{"cache", "--all"} << true << 2 << "" << qint64(2);
}

// Optionally stores two entries, runs the command, then checks its exit status, its output and the
// entry count left in the file.
void TestDigestCacheFile::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, stored);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(qint64, entries);
    TFixtureTree tree;
    const QString path = tree.Path("cache/twinscout/digests.sqlite");
    if (stored) {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, NumberedKey(1), Digest(1));
        cache.Remember(TDigestKind::Partial, NumberedKey(1), Digest(2));
        QVERIFY(cache.Commit());
    }
    if (arguments.first() == "scan") {
        tree.Write("files/a.bin", QByteArray(3000, 'x'));
        tree.Write("files/b.bin", QByteArray(3000, 'x'));
        arguments.append(tree.Path("files"));
    }
    QString out;
    QCOMPARE(RunCli(tree, arguments, &out), status);
    QVERIFY2(out.contains(output), qPrintable(out));
    // A successful cache command names the database's path in its output.
    if (arguments.first() == "cache" && status == 0)
        QVERIFY2(out.contains(path), qPrintable(out));
    // -1 entries means the file must not exist; otherwise it is reopened to count rows.
    if (entries < 0) {
        QVERIFY(!QFileInfo::exists(path));
    } else {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        QCOMPARE(cache.Stats().Entries, entries);
    }
}

QTEST_GUILESS_MAIN(TestDigestCacheFile)
#include "tst_digestcachefile.moc"
