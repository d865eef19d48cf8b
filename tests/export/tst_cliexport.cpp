// The command line's HTML and workbook output, through the real program.
#include "CliRun.h"
#include "ExportReaders.h"
#include "FixtureTree.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

namespace {

// The name mixes a quote, a comma, an ampersand, angle brackets and non-Latin letters, so each
// format's escaping and UTF-8 handling has to survive the read-back.
const QString kHostile = QString::fromUtf8("say \"hi\", & <b> Žluť 日本.bin");

// The paths in the first column, header row left out.
QStringList Paths(const TTable& table)
{
    QStringList paths;
    for (qsizetype i = 1; i < table.size(); ++i)
        paths.append(table.at(i).value(0));
    // Sorted so the comparison does not depend on the order in which the program lists files;
    // value(0) gives an empty path for a row with no cells.
    paths.sort();
    return paths;
}

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void htmlAndWorkbook_data();
    void htmlAndWorkbook();
    void workbookNeedsAnOutputFile();
    void outputTarget_data();
    void outputTarget();
    void emptyResultReplacesOldReport_data();
    void emptyResultReplacesOldReport();
    void standardOutput_data();
    void standardOutput();
};

void TestCliExport::htmlAndWorkbook_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("toFile");
    // The expected text of the second header cell in the chosen language.
    QTest::addColumn<QString>("sizeTitle");
    QTest::newRow("html to a file") << "html"
                                    << "English" << true << "Size";
    QTest::newRow("html to standard output") << "html"
                                             << "English" << false << "Size";
    QTest::newRow("xlsx, German") << "xlsx"
                                  << "German" << true << QString::fromUtf8("Größe");
}

void TestCliExport::htmlAndWorkbook()
{
    QFETCH(QString, format);
    QFETCH(QString, language);
    QFETCH(bool, toFile);
    QFETCH(QString, sizeTitle);
    TFixtureTree tree;
    // Only the two files of 3000 'x' match; the 'y' file differs, so the report should hold a
    // header and exactly two file rows.
    const QString first = tree.Write("data/a/" + kHostile, QByteArray(3000, 'x'));
    const QString second = tree.Write("data/b/plain.bin", QByteArray(3000, 'x'));
    tree.Write("data/c/other.bin", QByteArray(3000, 'y'));
    const QString output = tree.Path("list." + format);
    QStringList arguments{"--lang", language, "scan", "-q", "--format", format};
    if (toFile)
        arguments << "-o" << output;
    const TCliRun run = RunCli(arguments << tree.Path("data"), tree.Path("config"));
    QVERIFY2(run.Status == 0, run.Err.constData());

    TTable table;
    if (format == "html") {
        QFile file(output);
        // Without -o the report is taken from standard output; the short-circuit means the file is
        // opened only when one was asked for.
        const QByteArray bytes =
            toFile && file.open(QIODevice::ReadOnly) ? file.readAll() : run.Out;
        // The report must go to exactly one place: nothing on standard output when a file was
        // named, and no file otherwise.
        QVERIFY(toFile ? run.Out.isEmpty() : !QFileInfo::exists(output));
        QString error;
        table = ReadHtmlTable(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        const TWorkbookSheet sheet = ReadWorkbook(output);
        QVERIFY2(sheet.Error.isEmpty(), qPrintable(sheet.Error));
        // The workbook's sheet view must carry a frozen pane.
        QCOMPARE(sheet.Pane.value("state"), QString("frozen"));
        table = sheet.Cells;
    }
    // A header plus one row per duplicate, each with four columns.
    QCOMPARE(table.size(), 3);
    QCOMPARE(table.at(0).size(), 4);
    QCOMPARE(table.at(0).at(1), sizeTitle);
    QCOMPARE(Paths(table), QStringList({first, second}));
    for (qsizetype i = 1; i < table.size(); ++i) {
        QVERIFY(table.at(i).at(1).startsWith("2"));
        QVERIFY(!table.at(i).at(2).isEmpty());
    }
}

void TestCliExport::workbookNeedsAnOutputFile()
{
    TFixtureTree tree;
    tree.Write("data/a", "same");
    const TCliRun run =
        RunCli({"scan", "--format", "xlsx", tree.Path("data")}, tree.Path("config"));
    // Without -o a workbook is refused with status 2 and nothing on standard output.
    QCOMPARE(run.Status, 2);
    QVERIFY2(run.Err.contains("--format xlsx needs -o"), run.Err.constData());
    QVERIFY(run.Out.isEmpty());
}

void TestCliExport::outputTarget_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target"); // what the output name holds before
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("status");
    // Each case runs for text and xlsx. A link or dangling link fails without --force and succeeds
    // with it, while a FIFO fails even with --force.
    for (const char* format : {"text", "xlsx"}) {
        QTest::addRow("%s, link", format) << format << "link" << false << 2;
        QTest::addRow("%s, link, --force", format) << format << "link" << true << 0;
        QTest::addRow("%s, dangling link", format) << format << "dangling link" << false << 2;
        QTest::addRow("%s, dangling link, --force", format)
            << format << "dangling link" << true << 0;
        QTest::addRow("%s, fifo, --force", format) << format << "fifo" << true << 2;
    }
}

// The output never goes through a link nor into a FIFO: a link is replaced only with --force, a
// FIFO is refused before anything opens it (the run would hang otherwise).
void TestCliExport::outputTarget()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(bool, force);
    QFETCH(int, status);
    TFixtureTree tree;
    tree.Write("data/a", "same");
    tree.Write("data/b", "same");
    // Its content is checked afterwards to prove the link's target was never written through.
    const QString pointed = tree.Write("pointed", "keep me");
    const QString output = tree.Path("out." + format);
    if (target == "link")
        tree.SymLink("pointed", "out." + format);
    else if (target == "dangling link")
        tree.SymLink("nowhere", "out." + format);
    else
        QCOMPARE(mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    QStringList arguments{"scan", "-q", "--format", format, "-o", output};
    if (force)
        arguments << "--force";
    const TCliRun run = RunCli(arguments << tree.Path("data"), tree.Path("config"));
    QVERIFY2(run.Status == status, run.Err.constData());
    QFile pointedFile(pointed);
    QVERIFY(pointedFile.open(QIODevice::ReadOnly));
    QCOMPARE(pointedFile.readAll(), QByteArray("keep me"));
    // Writing through the dangling link would have created its target.
    QVERIFY(!QFileInfo::exists(tree.Path("nowhere")));
    const QFileInfo info(output);
    if (status == 0) {
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile() && info.size() > 0);
    } else {
        // On failure the name must still be the link or the FIFO, and the message names the
        // reason.
        QVERIFY(info.isSymLink() || !info.isFile());
        QVERIFY(run.Err.contains(target == "fifo" ? "not a regular file" : "--force"));
    }
    // No temporary file is left behind.
    QStringList left =
        QDir(tree.Root())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The config directory is ignored. An exact match of the three remaining names means any
    // leftover temporary file fails the test.
    left.removeAll("config");
    QCOMPARE(left, QStringList({"data", "out." + format, "pointed"}));
}

void TestCliExport::emptyResultReplacesOldReport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("start"); // how the new, empty report begins
    // An empty text report has no bytes at all; every other format starts with its header or
    // opening markup.
    QTest::newRow("text") << "text" << QByteArray();
    QTest::newRow("csv") << "csv" << QByteArray("group,size,path");
    QTest::newRow("json") << "json" << QByteArray("{\"groups\":[");
    QTest::newRow("html") << "html" << QByteArray("<html>");
    QTest::newRow("xlsx") << "xlsx" << QByteArray("PK");
}

// A run that finds nothing still writes its report, so the old run's groups do not stay.
void TestCliExport::emptyResultReplacesOldReport()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, start);
    TFixtureTree tree;
    tree.Write("data/a", "one");
    tree.Write("data/b", "two");
    // An old report containing a line that must not survive the new, empty run.
    const QString output = tree.Write("report." + format, "/old/group/file\n");
    const TCliRun run = RunCli(
        {"--lang", "German", "scan", "-q", "--format", format, "-o", output, tree.Path("data")},
        tree.Path("config"));
    QVERIFY2(run.Status == 0, run.Err.constData());
    QVERIFY2(run.Err.contains("Keine doppelten Dateien gefunden"), run.Err.constData());
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains("/old/group/file"));
    QVERIFY(bytes.startsWith(start));
    // Only the text report may be empty; the others still write their header.
    QCOMPARE(bytes.isEmpty(), format == "text");
    if (format == "xlsx") {
        const TWorkbookSheet sheet = ReadWorkbook(output);
        QVERIFY2(sheet.Error.isEmpty(), qPrintable(sheet.Error));
        // Only the header row is left.
        QCOMPARE(sheet.Cells.size(), 1);
    }
}

void TestCliExport::standardOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    // Every text format runs with both names; a workbook is tried only with "-".
    for (const char* format : {"text", "csv", "json", "html"}) {
        QTest::addRow("%s, -", format) << format << "-";
        QTest::addRow("%s, /dev/stdout", format) << format << "/dev/stdout";
    }
    QTest::newRow("xlsx, -") << "xlsx"
                             << "-";
}

// "-" and /dev/stdout are standard output, never a file of that name; a workbook is refused.
void TestCliExport::standardOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    TFixtureTree tree;
    const QString first = tree.Write("data/a", "same");
    tree.Write("data/b", "same");
    // The process is started directly so its working directory is the tree root, where a file
    // named "-" would appear if the name were taken literally.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", tree.Path("config"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(tree.Root());
    process.start(qEnvironmentVariable("TWINSCOUT_CLI"),
                  {"scan", "-q", "--format", format, "-o", name, tree.Path("data")});
    // The run fails the test if it has not finished within 60 seconds.
    QVERIFY(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // No regular file may appear in the root, neither "-" nor any other.
    QCOMPARE(QDir(tree.Root()).entryList(QDir::Files), QStringList());
    if (format == "xlsx") {
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(err.contains("standard output"), err.constData());
        QVERIFY(out.isEmpty());
        return;
    }
    QVERIFY2(process.exitCode() == 0, err.constData());
    QVERIFY2(out.contains(QFile::encodeName(first)), out.constData());
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
