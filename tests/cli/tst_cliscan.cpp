// The command line end to end: JSON output, exit statuses and folders that cannot be read.
#include "FixtureTree.h"
#include "removal/LinkJob.h"
#include "search/ContentSample.h"
#include "search/DigestCache.h"
#include "search/DigestKey.h"

#include <cstring>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the outcome of one run: the exit status and everything the process wrote to standard
// output and standard error.
struct TCliRun
{
    // Stays -1 when the process did not end with a normal exit. No test expects -1, so a crash
    // fails every status comparison.
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the program named by cli, which defaults to the TWINSCOUT_CLI environment variable. A
// non-empty prefix wraps the call in another command. Non-empty configHome and cacheHome point
// XDG_CONFIG_HOME and XDG_CACHE_HOME into the fixture tree, so settings, logs and the digest cache
// are read and written there rather than under the user's home.
TCliRun RunCli(const QStringList& arguments, const QStringList& prefix = {},
               QString cli = qEnvironmentVariable("TWINSCOUT_CLI"), const QString& configHome = {},
               const QString& cacheHome = {})
{
    QProcess process;
    // Starts from the test's own current environment, so any variable the test sets with qputenv
    // reaches the child. An empty argument leaves the inherited value in place.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!configHome.isEmpty())
        environment.insert("XDG_CONFIG_HOME", configHome);
    if (!cacheHome.isEmpty())
        environment.insert("XDG_CACHE_HOME", cacheHome);
    process.setProcessEnvironment(environment);
    if (prefix.isEmpty()) {
        process.start(cli, arguments);
    } else {
        // The first prefix entry is the program and the rest are its arguments, followed by cli
        // and the test's arguments. For example, {setpriv, --reuid=65534, ...} becomes setpriv
        // --reuid=65534 ... cli scan ...
        process.start(prefix.first(), prefix.mid(1) + QStringList{cli} + arguments);
    }
    // Waits at most 60 seconds. The return value is not checked, so the status and output
    // comparisons that follow decide the outcome.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

// Each slot starts the command-line program as a separate process against a fresh TFixtureTree and
// checks its exit status, standard output and standard error. A slot ending in _data supplies rows
// to the slot of the same name without it, which reads them with QFETCH.
class TestCliScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonOutput();
    void folderOutput();
    void exitStatus_data();
    void exitStatus();
    void impossibleSizeRangeIsRefused();
    void textOutputIsOnePathALine();
    void terminalBytesInMessagesAreEscaped_data();
    void terminalBytesInMessagesAreEscaped();
    void unreadableFolderIsReportedAndSkipped();
    void sizeModeRemovesOnlyTrueCopies();
    void fullModeChecksCachedDigestsBeforeRemoval();
    void languageAndConfiguration();
    void selectBackupDeleteAndRestore();
    void protectedFoldersKeepTheirFiles();
    void linkAndUndoLinks_data();
    void linkAndUndoLinks();
    void commandsShowTheirUsage_data();
    void commandsShowTheirUsage();
};

// Three 5000-byte copies of one pattern, two 300-byte copies of another, one unique 300-byte file
// and two empty files. The test expects exactly the two non-empty groups to be reported.
void TestCliScan::jsonOutput()
{
    TFixtureTree tree;
    tree.Write("a/one.bin", PatternBytes(5000, 1));
    tree.Write("b/one.bin", PatternBytes(5000, 1));
    tree.Write("b/one copy \"quoted\".bin", PatternBytes(5000, 1));
    tree.Write("c/two.bin", PatternBytes(300, 2));
    tree.Write("d/two.bin", PatternBytes(300, 2));
    tree.Write("d/other.bin", PatternBytes(300, 3));
    tree.Write("e/empty1", "");
    tree.Write("e/empty2", "");
    // The result file is written inside the scanned tree, so its folder is excluded and the file
    // cannot be counted among the scanned files.
    const QString output = tree.Path("out/result.json");
    QDir().mkpath(tree.Path("out"));
    const TCliRun run = RunCli(
        {"scan", "--format", "json", "-o", output, "--exclude-dir", tree.Path("out"), tree.Root()});
    QCOMPARE(run.Status, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonArray groups = root["groups"].toArray();
    QCOMPARE(groups.size(), 2);
    // Smallest size first; members by full path; empty files are left out in full mode.
    QCOMPARE(groups[0]["size"].toInt(), 300);
    QCOMPARE(groups[1]["size"].toInt(), 5000);
    QStringList paths;
    // Full-path order puts "b/one copy..." before "b/one.bin", because a space (0x20) sorts below
    // a dot (0x2e). The quoted name also checks that quotes round-trip through the JSON escaping.
    for (const QJsonValue member : groups[1]["files"].toArray())
        paths.append(member["path"].toString());
    QCOMPARE(paths, QStringList({tree.Path("a/one.bin"), tree.Path("b/one copy \"quoted\".bin"),
                                 tree.Path("b/one.bin")}));
    const QJsonObject first = groups[1]["files"].toArray()[0].toObject();
    QCOMPARE(first["size"].toInt(), 5000);
    const QDateTime modified = QDateTime::fromString(first["modified"].toString(), Qt::ISODate);
    QVERIFY(modified.isValid());
    // Allows one second of difference for the precision of the written timestamp.
    QVERIFY(qAbs(modified.secsTo(QFileInfo(tree.Path("a/one.bin")).lastModified())) <= 1);
    QVERIFY(QDateTime::fromString(first["created"].toString(), Qt::ISODate).isValid());

    const QJsonObject stats = root["stats"].toObject();
    // 3 + 2 + 1 = 6 non-empty files are seen.
    QCOMPARE(stats["files_seen"].toInt(), 6); // the empty files fall outside the size range
    QCOMPARE(stats["candidates"].toInt(), 6);
    QCOMPARE(stats["groups"].toInt(), 2);
    // Counts the extra copies: 2 in the 5000-byte group and 1 in the 300-byte group.
    QCOMPARE(stats["duplicates"].toInt(), 3);
    // Each extra copy wastes its size: 2 × 5000 + 1 × 300 = 10300 bytes.
    QCOMPARE(stats["wasted_bytes"].toInt(), 2 * 5000 + 300);
    QVERIFY(stats["seconds"].isDouble());
    QCOMPARE(stats["incomplete"].toBool(), false);

    // Text output: one path a line, groups apart by a blank line.
    const TCliRun text = RunCli({"scan", "--quiet", "--mode", "empty", tree.Path("e")});
    QCOMPARE(text.Status, 0);
    const QStringList lines = QString::fromUtf8(text.Out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()),
             QSet<QString>({tree.Path("e/empty1"), tree.Path("e/empty2")}));
}

// photos/ and backup/ hold equal trees, each with a 3000-byte file, a 2000-byte file in sub/ and
// an empty file. part/ holds one more copy of the 2000-byte file under a different name.
void TestCliScan::folderOutput()
{
    TFixtureTree tree;
    tree.Write("photos/a.jpg", PatternBytes(3000, 1));
    tree.Write("photos/sub/b.jpg", PatternBytes(2000, 2));
    tree.Write("photos/sub/none", "");
    tree.Write("backup/a.jpg", PatternBytes(3000, 1));
    tree.Write("backup/sub/b.jpg", PatternBytes(2000, 2));
    tree.Write("backup/sub/none", "");
    tree.Write("part/renamed.jpg", PatternBytes(2000, 2));
    const TCliRun run = RunCli({"scan", "--quiet", "--folders", "--format", "json", tree.Root()});
    QCOMPARE(run.Status, 0);
    QJsonParseError error{};
    const QJsonObject root = QJsonDocument::fromJson(run.Out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray groups = root["folder_groups"].toArray();
    QCOMPARE(groups.size(), 1);
    // The reclaimable bytes equal one tree's total: 3000 + 2000, with the empty file adding 0.
    QCOMPARE(groups[0]["reclaimable_bytes"].toInt(), 5000);
    const QJsonArray folders = groups[0]["folders"].toArray();
    QCOMPARE(folders.size(), 2);
    // Folder paths end in "/" and are listed in path order, so backup comes before photos.
    QCOMPARE(folders[0]["path"].toString(), tree.Path("backup/"));
    QCOMPARE(folders[1]["path"].toString(), tree.Path("photos/"));
    QCOMPARE(folders[1]["size"].toInt(), 5000);
    // The file count includes the empty file. The single subfolder is sub/.
    QCOMPARE(folders[1]["files"].toInt(), 3);
    QCOMPARE(folders[1]["folders"].toInt(), 1);
    // Inside the equal trees, only the deepest folders that hold it are named.
    const QJsonArray contained = root["contained_folders"].toArray();
    // part/ holds only the 2000-byte file, so it is contained in both sub/ folders. Its one file
    // is its whole size, which makes the share 1.0.
    QCOMPARE(contained.size(), 2);
    QCOMPARE(contained[0]["inner"]["path"].toString(), tree.Path("part/"));
    QCOMPARE(contained[0]["outer"]["path"].toString(), tree.Path("backup/sub/"));
    QCOMPARE(contained[1]["outer"]["path"].toString(), tree.Path("photos/sub/"));
    QCOMPARE(contained[0]["inner_size"].toInt(), 2000);
    QCOMPARE(contained[0]["share"].toDouble(), 1.0);
    QVERIFY(root["stats"].isObject());

    // part/ now holds copies of both photo files. The two 100-byte files have different patterns,
    // so the top folders differ and only the sub/ folders stay equal.
    tree.Write("part/extra.jpg", PatternBytes(3000, 1));
    tree.Write("backup/more.txt", PatternBytes(100, 3));
    tree.Write("photos/more.txt", PatternBytes(100, 4));
    const TCliRun text = RunCli({"scan", "--quiet", "--folders", tree.Root()});
    QCOMPARE(text.Status, 0);
    // Each sub/ holds b.jpg and the empty file: 2 files, 2000 bytes. part/ totals 3000 + 2000 =
    // 5000 bytes against 5100 in backup/ or photos/, and 5000 / 5100 gives 98.0%.
    QCOMPARE(QString::fromUtf8(text.Out).split('\n', Qt::SkipEmptyParts),
             QStringList({"# equal folders: 2 files, 2000 bytes each, 2000 bytes reclaimable",
                          tree.Path("backup/sub/"), tree.Path("photos/sub/"),
                          "# contained: the first folder (2 files, 5000 bytes) has a copy of every "
                          "file in the second, 98.0% of it",
                          tree.Path("part/"), tree.Path("backup/"),
                          "# contained: the first folder (2 files, 5000 bytes) has a copy of every "
                          "file in the second, 98.0% of it",
                          tree.Path("part/"), tree.Path("photos/")}));

    // Comparing folders in partial mode is refused as a usage error with status 2.
    const TCliRun partial = RunCli({"scan", "--folders", "--mode", "partial", tree.Root()});
    QCOMPARE(partial.Status, 2);
}

// Status 2 marks a usage error, 1 a run that scanned nothing or may be incomplete, and 0 success.
// FIXTURE is replaced by the fixture tree's root in exitStatus.
void TestCliScan::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
    QTest::newRow("no folder") << QStringList{"scan"} << 2;
    QTest::newRow("bad mode") << QStringList{"scan", "--mode", "fuzzy", "/tmp"} << 2;
    QTest::newRow("bad size") << QStringList{"scan", "--min-size", "12Q", "/tmp"} << 2;
    QTest::newRow("bad format") << QStringList{"scan", "--format", "xml", "/tmp"} << 2;
    QTest::newRow("missing value") << QStringList{"scan", "/tmp", "--include"} << 2;
    QTest::newRow("nothing scanned") << QStringList{"scan", "/no/such/folder"} << 1;
    // A mistyped protected folder would protect nothing: refused before the scan.
    QTest::newRow("protected folder missing")
        << QStringList{"scan", "--protect", "/no/such/folder", "FIXTURE"} << 2;
    // The result may miss copies: a script learns it from the status.
    QTest::newRow("one folder missing")
        << QStringList{"scan", "--quiet", "--max-size", "1K", "/no/such/folder", "FIXTURE"} << 1;
    QTest::newRow("one folder missing, skips accepted")
        << QStringList{"scan", "--quiet", "--quiet-skips", "/no/such/folder", "FIXTURE"} << 0;
    QTest::newRow("maximum below minimum")
        << QStringList{"scan", "--min-size", "10", "--max-size", "5", "FIXTURE"} << 2;
    // Refusal here shows the suffix is read as 1024: a maximum of 1023 falls below a minimum of
    // 1K.
    QTest::newRow("maximum below minimum by suffix")
        << QStringList{"scan", "--mode=size", "--min-size=1K", "--max-size=1023", "FIXTURE"} << 2;
    // A minimum equal to the maximum is a valid range covering one size.
    QTest::newRow("one size only")
        << QStringList{"scan", "--quiet", "--min-size", "5", "--max-size", "5", "FIXTURE"} << 0;
    QTest::newRow("only the maximum")
        << QStringList{"scan", "--quiet", "--min-size", "-1", "--max-size", "0", "FIXTURE"} << 0;
}

// Every usage error must also print the usage text, and every row that names the missing folder
// must report it on standard error.
void TestCliScan::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    TFixtureTree tree;
    arguments.replaceInStrings("FIXTURE", tree.Root());
    const TCliRun run = RunCli(arguments);
    QCOMPARE(run.Status, status);
    if (status == 2)
        QVERIFY(run.Err.contains("usage:"));
    if (arguments.contains("/no/such/folder"))
        QVERIFY(run.Err.contains("/no/such/folder"));
}

// The refusal states both limits in bytes. Standard output stays empty because nothing is scanned.
void TestCliScan::impossibleSizeRangeIsRefused()
{
    TFixtureTree tree;
    tree.Write("a", "same");
    tree.Write("b", "same");
    const TCliRun run =
        RunCli({"scan", "--quiet", "--min-size", "10", "--max-size", "5", tree.Root()});
    QCOMPARE(run.Status, 2);
    QVERIFY2(run.Err.contains("The maximum size (5 bytes) is below the minimum size (10 bytes)"),
             run.Err.constData());
    QVERIFY(run.Out.isEmpty());
}

// A name can hold a line end or terminal control bytes: the text output escapes them, so no
// name can forge a line of its own or act on the terminal.
void TestCliScan::textOutputIsOnePathALine()
{
    // All three files have the same content. keep/f is made three days older, so oldest-modified
    // marks it "+" and the other two "-".
    TFixtureTree tree;
    tree.Write("keep/f", "same");
    tree.Write("x\n- /f", "same");
    tree.Write("e\x1b[2Jred", "same");
    QFile keep(tree.Path("keep/f"));
    QVERIFY(keep.open(QIODevice::ReadWrite));
    QVERIFY(keep.setFileTime(QDateTime::currentDateTime().addDays(-3),
                             QFileDevice::FileModificationTime));
    keep.close();
    const TCliRun run = RunCli({"scan", "--quiet", "--select", "oldest-modified", tree.Root()});
    QCOMPARE(run.Status, 0);
    QVERIFY2(!run.Out.contains('\x1b'), run.Out.constData());
    const QByteArray root = tree.Root().toUtf8();
    // The output ends with a line end, so the last piece of the split is empty. The rest are
    // sorted because group and member order are not asserted here.
    QList<QByteArray> lines = run.Out.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    std::sort(lines.begin(), lines.end());
    // The escapes expected are: a line end as \n, a space as a backslash followed by a space, and
    // the escape byte as \033.
    QCOMPARE(lines, QList<QByteArray>({"+ " + root + "/keep/f", "- " + root + "/e\\033[2Jred",
                                       "- " + root + "/x\\n-\\ /f"}));
}

// Each row sends the same escape sequence through a different message: an unknown command, an
// unknown option, a mode, a size, a backup folder, an archive path, and the printing of a settings
// key.
void TestCliScan::terminalBytesInMessagesAreEscaped_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown command") << QStringList{"\x1b[2J"};
    QTest::newRow("unknown option") << QStringList{"scan", "--\x1b[2J", "FIXTURE"};
    QTest::newRow("bad mode") << QStringList{"scan", "--mode", "\x1b[2J", "FIXTURE"};
    QTest::newRow("bad size") << QStringList{"scan", "--max-size=\x1b[2J", "FIXTURE"};
    QTest::newRow("backup folder") << QStringList{"backups", "--backup-dir", "FIXTURE/\x1b[2J"};
    QTest::newRow("archive") << QStringList{"restore", "FIXTURE/\x1b[2J.bak"};
    QTest::newRow("settings") << QStringList{"config"};
}

void TestCliScan::terminalBytesInMessagesAreEscaped()
{
    QFETCH(QStringList, arguments);
    TFixtureTree tree;
    arguments.replaceInStrings("FIXTURE", tree.Root());
    // The settings file lies under the config home passed below, so the "settings" row prints its
    // key containing the escape byte. The other rows only need it to be readable.
    tree.Write("config/Twinscout/Config.ini", "[ExPath]\n/home/\x1b[2J=\n");
    const TCliRun run =
        RunCli(arguments, {}, qEnvironmentVariable("TWINSCOUT_CLI"), tree.Path("config"));
    const QByteArray shown = run.Out + run.Err;
    QVERIFY2(!shown.contains('\x1b'), shown.constData());
    // The raw byte must be absent and its escaped form present, so the text is shown, not dropped.
    QVERIFY2(shown.contains("\\033[2J"), shown.constData());
}

// closed/ gets mode 0, so nothing under it can be listed. Only open/a and open/b can then form a
// group.
void TestCliScan::unreadableFolderIsReportedAndSkipped()
{
    TFixtureTree tree;
    tree.Write("open/a", "same");
    tree.Write("open/b", "same");
    tree.Write("closed/c", "same");
    tree.Write("closed/inner/d", "same");
    // The root gets rights for others to read and enter it, so the unprivileged user used below
    // can reach open/.
    QVERIFY(QFile::setPermissions(tree.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
    QVERIFY(::chmod(QFile::encodeName(tree.Path("open")).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(tree.Path("closed")).constData(), 0) == 0);
    // Root reads every folder, so the scan runs as an ordinary user there, from a copy of the
    // program that this user can reach wherever the build tree lies.
    QStringList prefix;
    QTemporaryDir programDir;
    QString program = qEnvironmentVariable("TWINSCOUT_CLI");
    // Under root, setpriv runs the program as user and group 65534 with no supplementary groups.
    // The copy and its folder are made 0755 so that user can execute it.
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv");
        const QString copy = programDir.path() + "/twinscout-cli";
        QVERIFY(QFile::copy(program, copy));
        QVERIFY(::chmod(QFile::encodeName(programDir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(copy).constData(), 0755) == 0);
        program = copy;
        prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    const TCliRun run = RunCli({"scan", "--quiet", tree.Root()}, prefix, program);
    // Status 1 because a folder was skipped. The message names closed/ only, not closed/inner,
    // which could never be reached.
    QCOMPARE(run.Status, 1);
    const QByteArray reported =
        QByteArray("folder not searched: Permission denied: ") + tree.Path("closed").toUtf8();
    QVERIFY2(run.Err.contains(reported), run.Err.constData());
    const QStringList lines = QString::fromUtf8(run.Out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList({tree.Path("open/a"), tree.Path("open/b")}));
    // closed/ is reached both under the root and as a root of its own, yet the counts expect one
    // skipped folder. With --quiet-skips the status is 0, but standard error still names the
    // folder.
    const TCliRun json = RunCli(
        {"scan", "--quiet", "--quiet-skips", "--format", "json", tree.Root(), tree.Path("closed")},
        prefix, program);
    QCOMPARE(json.Status, 0);
    QVERIFY2(json.Out.contains("\"skipped_folders\":1,\"skipped_files\":0"), json.Out.constData());
    QVERIFY2(json.Err.contains(tree.Path("closed").toUtf8()), json.Err.constData());
    ::chmod(QFile::encodeName(tree.Path("closed")).constData(), 0755);
}

void TestCliScan::sizeModeRemovesOnlyTrueCopies()
{
    // Same size is all this mode compares; what goes must still be a true copy.
    TFixtureTree tree;
    // All three files are 9 bytes. SetTimes makes a/older the one oldest-modified keeps. c/newer
    // matches its content and is removed, while b/newer only shares the size.
    const QString older = tree.Write("a/older", "content A");
    tree.Write("b/newer", "content B");
    tree.Write("c/newer", "content A");
    SetTimes(older, 1000000000, 1000000000);
    const TCliRun run = RunCli({"scan", "--quiet", "--mode", "size", "--select", "oldest-modified",
                                "--delete", "permanent", "--yes", tree.Root()},
                               {}, qEnvironmentVariable("TWINSCOUT_CLI"), tree.Path("config"));
    // The refused removal of b/newer, reported as "not a copy", gives status 1.
    QCOMPARE(run.Status, 1);
    QVERIFY(QFile::exists(older));
    QVERIFY(QFile::exists(tree.Path("b/newer")));
    QVERIFY(!QFile::exists(tree.Path("c/newer")));
    QVERIFY2(run.Err.contains("not a copy"), run.Err.constData());
}

void TestCliScan::fullModeChecksCachedDigestsBeforeRemoval()
{
    // The cache says the newer file has the older one's digest, as it would after the newer one
    // changed on a disk mounted elsewhere; the bytes say otherwise, so it stays.
    TFixtureTree tree;
    const QString older = tree.Write("a/older", "content A");
    const QString newer = tree.Write("b/newer", "content B");
    SetTimes(older, 1000000000, 1000000000);
    {
        // XDG_CACHE_HOME points at tree/cache below, so the program opens this same database. The
        // scope closes the cache before the run starts.
        TDigestCache cache(tree.Path("cache/twinscout/digests.sqlite"));
        QVERIFY(cache.Open());
        TDigestKey key;
        // The key is taken from newer's path, so the entry describes b/newer while holding the MD5
        // of "content A".
        QVERIFY(DigestKeyOfPath(newer, &key));
        const QByteArray md5 = QCryptographicHash::hash("content A", QCryptographicHash::Md5);
        TDigestBytes digest;
        // Copies the hash into the digest, as many bytes as the digest holds.
        std::memcpy(digest.data(), md5.constData(), digest.size());
        // Stored as the whole-file digest, together with a sample of the 9 bytes "content A".
        cache.Remember(TDigestKind::Whole, key, digest, ContentSample("content A", 9));
        QVERIFY(cache.Commit());
    }
    const TCliRun run =
        RunCli({"scan", "--quiet", "--mode", "full", "--select", "oldest-modified", "--delete",
                "permanent", "--yes", tree.Path("a"), tree.Path("b")},
               {}, qEnvironmentVariable("TWINSCOUT_CLI"), tree.Path("config"), tree.Path("cache"));
    // Both files survive because the bytes themselves are compared before removal, whatever the
    // cache says.
    QCOMPARE(run.Status, 1);
    QVERIFY(QFile::exists(older));
    QVERIFY(QFile::exists(newer));
    QVERIFY2(run.Err.contains("not a copy"), run.Err.constData());
}

void TestCliScan::languageAndConfiguration()
{
    TFixtureTree tree;
    tree.Write("data/a", "same");
    tree.Write("data/b", "same");
    const QString cli = qEnvironmentVariable("TWINSCOUT_CLI");
    const QString home = tree.Path("config");
    // German is chosen by --lang before the command. For two 2-byte files the summary reports 4
    // bytes in total.
    const TCliRun german = RunCli({"--lang", "German", "scan", tree.Path("data")}, {}, cli, home);
    QCOMPARE(german.Status, 0);
    QVERIFY2(german.Err.contains("1 Gruppe doppelter Dateien mit insgesamt 2 Dateien"),
             german.Err.constData());
    QVERIFY2(german.Err.contains("Die Kopien belegen") && german.Err.contains("(4 Bytes)"),
             german.Err.constData());
    const TCliRun english = RunCli({"scan", tree.Path("data")}, {}, cli, home);
    // No settings file exists yet and no --lang is given, so either language is accepted.
    QVERIFY2(english.Err.contains("Found 1 group of") || english.Err.contains("1 Gruppe doppelter"),
             english.Err.constData());

    // The configured language is used when none is given.
    tree.Write("config/Twinscout/Config.ini", "[General]\nLanguage=German\n[ExKey]\n*.tmp=\n");
    const TCliRun configured = RunCli({"scan", tree.Path("data")}, {}, cli, home);
    QVERIFY2(configured.Err.contains("1 Gruppe doppelter"), configured.Err.constData());
    // config prints the data folder under the config home, then the settings it read, including
    // the Language and ExKey entries written above.
    const TCliRun config = RunCli({"config"}, {}, cli, home);
    QCOMPARE(config.Status, 0);
    const QByteArray folderLine = QByteArray("# data folder: ") + home.toUtf8() + "/Twinscout/\n";
    QVERIFY(config.Out.contains(folderLine));
    QVERIFY(config.Out.contains("[General]\nLanguage=German\n"));
    QVERIFY(config.Out.contains("[ExKey]\n*.tmp=\n"));
    // --lang without a value is a usage error.
    QCOMPARE(RunCli({"--lang"}, {}, cli, home).Status, 2);
}

void TestCliScan::selectBackupDeleteAndRestore()
{
    TFixtureTree tree;
    const QString cli = qEnvironmentVariable("TWINSCOUT_CLI");
    const QString home = tree.Path("config");
    // Three copies of one 4000-byte pattern, plus other.bin with a different pattern, which must
    // survive every step.
    tree.Write("data/one/a.bin", PatternBytes(4000, 1));
    tree.Write("data/two/a.bin", PatternBytes(4000, 1));
    tree.Write("data/three/a.bin", PatternBytes(4000, 1));
    tree.Write("data/other.bin", PatternBytes(4000, 2));
    QDir().mkpath(tree.Path("backups"));
    // Oldest modification time stays: one/a.bin.
    QFile one(tree.Path("data/one/a.bin"));
    QVERIFY(one.open(QIODevice::ReadWrite));
    QVERIFY(one.setFileTime(QDateTime::currentDateTime().addDays(-3),
                            QFileDevice::FileModificationTime));
    one.close();

    // Without --delete nothing is removed; the output marks what would be.
    const TCliRun dry = RunCli(
        {"scan", "--quiet", "--select", "oldest-modified", tree.Path("data")}, {}, cli, home);
    QCOMPARE(dry.Status, 0);
    QVERIFY2(dry.Out.contains(QByteArray(QByteArray("+ ") + tree.Path("data/one/a.bin").toUtf8())),
             dry.Out.constData());
    QVERIFY(dry.Out.contains(QByteArray(QByteArray("- ") + tree.Path("data/two/a.bin").toUtf8())));
    QVERIFY(QFile::exists(tree.Path("data/two/a.bin")));

    // Backup, then for good.
    const TCliRun removed =
        RunCli({"scan", "--quiet", "--select", "oldest-modified", "--delete", "backup",
                "--backup-dir", tree.Path("backups"), "--yes", tree.Path("data")},
               {}, cli, home);
    QCOMPARE(removed.Status, 0);
    // The two removed files are two/a.bin and three/a.bin.
    QVERIFY2(removed.Err.contains("2 files backed up and deleted.\n"), removed.Err.constData());
    QVERIFY(QFile::exists(tree.Path("data/one/a.bin")));
    QVERIFY(!QFile::exists(tree.Path("data/two/a.bin")));
    QVERIFY(!QFile::exists(tree.Path("data/three/a.bin")));
    QVERIFY(QFile::exists(tree.Path("data/other.bin")));
    // One log line per file in the configured log folder.
    const QStringList logs = QDir(home + "/Twinscout/log").entryList({"*.txt"});
    QCOMPARE(logs.size(), 1);

    const TCliRun listed = RunCli({"backups", "--backup-dir", tree.Path("backups")}, {}, cli, home);
    QCOMPARE(listed.Status, 0);
    // One line with four tab-separated fields. The third is the file count and the fourth the
    // archive path used for the restore.
    const QStringList fields = QString::fromUtf8(listed.Out).trimmed().split('\t');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields.at(2), "2");
    const QString archive = fields.at(3);

    // RunCli copies the test's environment, so the restore's trash lies inside the tree. The
    // variable is unset at once so no later run inherits it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.Path("share")));
    const TCliRun restored = RunCli({"restore", archive}, {}, cli, home);
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(restored.Status, 0);
    QFile back(tree.Path("data/two/a.bin"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), PatternBytes(4000, 1));
    QVERIFY(!QFile::exists(archive)); // moved to the trash
}

void TestCliScan::protectedFoldersKeepTheirFiles()
{
    TFixtureTree tree;
    const QString cli = qEnvironmentVariable("TWINSCOUT_CLI");
    const QString home = tree.Path("config");
    // Three equal 3000-byte files. one/a.bin is made the oldest.
    for (const char* folder : {"one", "two", "three"})
        tree.Write(QString("data/%1/a.bin").arg(folder), PatternBytes(3000, 1));
    // The oldest, which the rule would keep, lies in no protected folder.
    SetTimes(tree.Path("data/one/a.bin"), 1000000000, 1000000000);
    // data/three is protected through the settings file, and data/two through --protect below. The
    // "./" in that path must still match data/two.
    tree.Write("config/Twinscout/Config.ini",
               ("[ProtectPath]\n" + tree.Path("data/three") + "=\n").toUtf8());
    const TCliRun config = RunCli({"config"}, {}, cli, home);
    QCOMPARE(config.Status, 0);
    const QByteArray section = "[ProtectPath]\n" + tree.Path("data/three").toUtf8() + "=\n";
    QVERIFY2(config.Out.contains(section), config.Out.constData());

    const QStringList select{
        "scan", "--quiet", "--select", "oldest-modified", "--protect", tree.Path("data/./two")};
    const TCliRun dry = RunCli(select + QStringList{tree.Path("data")}, {}, cli, home);
    QCOMPARE(dry.Status, 0);
    // Each mark becomes a prefix of a full output line. For example, "- data/one" turns into "-
    // <root>/data/one".
    for (const char* mark : {"- data/one", "+ data/two", "+ data/three"}) {
        const QByteArray line = QByteArray(mark).replace("data", tree.Path("data").toUtf8());
        QVERIFY2(dry.Out.contains(line), dry.Out.constData());
    }

    const TCliRun removed = RunCli(
        select + QStringList{"--delete", "permanent", "--yes", tree.Path("data")}, {}, cli, home);
    QCOMPARE(removed.Status, 0);
    // Protected copies are kept, and the oldest copy in no protected folder goes as well, so
    // one/a.bin is the only file deleted.
    QVERIFY2(removed.Err.contains("1 file deleted.\n"), removed.Err.constData());
    QVERIFY(!QFile::exists(tree.Path("data/one/a.bin")));
    QVERIFY(QFile::exists(tree.Path("data/two/a.bin")));
    QVERIFY(QFile::exists(tree.Path("data/three/a.bin")));
    // The folder given for the run is not kept in the settings.
    QVERIFY(!RunCli({"config"}, {}, cli, home).Out.contains(tree.Path("data/two").toUtf8()));
}

void TestCliScan::linkAndUndoLinks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("hard links") << "hardlink";
    QTest::newRow("symbolic links") << "symlink";
    // Replaced or refused, as the test folder's file system allows.
    QTest::newRow("reflinks") << "reflink";
}

// A reflink run counts as refused when ReflinkWorks reports that this file system cannot share
// blocks. In that case no file is replaced and status 1 is expected.
void TestCliScan::linkAndUndoLinks()
{
    QFETCH(QString, kind);
    TFixtureTree tree;
    const QString cli = qEnvironmentVariable("TWINSCOUT_CLI");
    const QString home = tree.Path("config");
    for (const char* folder : {"one", "two", "three"})
        tree.Write(QString("data/%1/a.bin").arg(folder), PatternBytes(4000, 1));
    SetTimes(tree.Path("data/one/a.bin"), 1000000000, 1000000000);
    const bool refused =
        kind == "reflink" && !ReflinkWorks(tree.Path("data/two"), tree.Path("data/one/a.bin"));

    // --no-cache leaves no digest cache behind. Two copies are linked to one/a.bin, freeing 2 ×
    // 4000 = 8000 bytes.
    const TCliRun linked = RunCli({"scan", "--quiet", "--no-cache", "--select", "oldest-modified",
                                   "--link", kind, "--yes", "--format", "json", tree.Path("data")},
                                  {}, cli, home);
    QCOMPARE(linked.Status, refused ? 1 : 0);
    const QJsonObject stats =
        QJsonDocument::fromJson(linked.Out).object().value("stats").toObject();
    QCOMPARE(stats.value("linked").toInt(), refused ? 0 : 2);
    QCOMPARE(stats.value("link_refused").toInt(), refused ? 2 : 0);
    QCOMPARE(stats.value("bytes_freed").toInt(), refused ? 0 : 8000);
    const QString copy = tree.Path("data/two/a.bin");
    // Only symlink leaves two/a.bin as a symbolic link. Hard links and reflinks leave an ordinary
    // file.
    QCOMPARE(QFileInfo(copy).isSymLink(), kind == "symlink" && !refused);
    if (refused) {
        QVERIFY2(linked.Err.contains("Could not be replaced:") ||
                     linked.Err.contains("where blocks cannot be shared"),
                 linked.Err.constData());
        return;
    }
    QVERIFY2(linked.Err.contains("To undo: twinscout-cli undo-links "), linked.Err.constData());
    const QStringList logs = QDir(home + "/Twinscout/log").entryList({"*.txt"});
    QCOMPARE(logs.size(), 1);

    // --list prints the journal path, one line under the config home, which is then passed to
    // undo-links.
    const TCliRun listed = RunCli({"undo-links", "--list"}, {}, cli, home);
    QCOMPARE(listed.Status, 0);
    const QString journal = QString::fromUtf8(listed.Out).trimmed();
    QVERIFY2(journal.startsWith(home), listed.Out.constData());
    const TCliRun undone = RunCli({"undo-links", journal}, {}, cli, home);
    QCOMPARE(undone.Status, 0);
    QVERIFY2(undone.Err.contains("2 links turned back into copies."), undone.Err.constData());
    // After the undo each former link is an ordinary file of its own again.
    for (const char* folder : {"two", "three"}) {
        const QFileInfo info(tree.Path(QString("data/%1/a.bin").arg(folder)));
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
    }
    // A second undo finds nothing left to turn back.
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(RunCli({"undo-links", journal}, {}, cli, home).Status, 1);
}

// Each row gives arguments that ask for help, arguments that misuse the same command, and the
// expected start of its usage text.
void TestCliScan::commandsShowTheirUsage_data()
{
    QTest::addColumn<QStringList>("help");
    QTest::addColumn<QStringList>("misuse");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("program") << QStringList{"--help"} << QStringList{"frobnicate"}
                             << QByteArray("usage: twinscout-cli [--lang NAME] COMMAND");
    QTest::newRow("scan") << QStringList{"scan", "--help"} << QStringList{"scan", "--bogus", "."}
                          << QByteArray("usage: twinscout-cli scan ");
    QTest::newRow("config") << QStringList{"config", "-h"} << QStringList{"config", "x"}
                            << QByteArray("usage: twinscout-cli config\n");
    QTest::newRow("cache") << QStringList{"cache", "--help"} << QStringList{"cache", "--all"}
                           << QByteArray("usage: twinscout-cli cache ");
    QTest::newRow("backups") << QStringList{"backups", "--help"}
                             << QStringList{"backups", "--backup-dir"}
                             << QByteArray("usage: twinscout-cli backups ");
    // -h still prints help when it follows another option.
    QTest::newRow("restore") << QStringList{"restore", "--keep-archive", "-h"}
                             << QStringList{"restore"}
                             << QByteArray("usage: twinscout-cli restore ");
    QTest::newRow("undo-links") << QStringList{"undo-links", "--help"} << QStringList{"undo-links"}
                                << QByteArray("usage: twinscout-cli undo-links ");
}

// Help goes to standard output with status 0; a misuse shows the same text on standard error.
void TestCliScan::commandsShowTheirUsage()
{
    QFETCH(QStringList, help);
    QFETCH(QStringList, misuse);
    QFETCH(QByteArray, firstLine);
    const TCliRun asked = RunCli(help);
    QCOMPARE(asked.Status, 0);
    QVERIFY2(asked.Out.startsWith(firstLine), asked.Out.constData());
    QVERIFY(asked.Out.contains("--help"));
    const TCliRun wrong = RunCli(misuse);
    QCOMPARE(wrong.Status, 2);
    // The misuse's standard error may begin with its own message but must end with the full help
    // text.
    QVERIFY2(wrong.Err.endsWith(asked.Out), wrong.Err.constData());
}

// Runs the slots without a GUI application. The class is declared in this .cpp file, so its moc
// output is included at the end.
QTEST_GUILESS_MAIN(TestCliScan)
#include "tst_cliscan.moc"
