// The command line's HTML and workbook output, through the real program.
#include "ExportReaders.h"
#include "FixtureTree.h"

#include <QProcess>
#include <QTest>

namespace {

struct TCliRun
{
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

TCliRun RunCli(const QStringList& arguments, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TWINSCOUT_CLI"), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

const QString kHostile = QString::fromUtf8("say \"hi\", & <b> Žluť 日本.bin");

// The paths in the first column, header row left out.
QStringList Paths(const TTable& table)
{
    QStringList paths;
    for (qsizetype i = 1; i < table.size(); ++i)
        paths.append(table.at(i).value(0));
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
};

void TestCliExport::htmlAndWorkbook_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("sizeTitle");
    QTest::newRow("html to a file") << "html" << "English" << true << "Size";
    QTest::newRow("html to standard output") << "html" << "English" << false << "Size";
    QTest::newRow("xlsx, German") << "xlsx" << "German" << true << QString::fromUtf8("Größe");
}

void TestCliExport::htmlAndWorkbook()
{
    QFETCH(QString, format);
    QFETCH(QString, language);
    QFETCH(bool, toFile);
    QFETCH(QString, sizeTitle);
    TFixtureTree tree;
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
        const QByteArray bytes = toFile && file.open(QIODevice::ReadOnly) ? file.readAll() : run.Out;
        QVERIFY(toFile ? run.Out.isEmpty() : !QFileInfo::exists(output));
        QString error;
        table = ReadHtmlTable(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        const TWorkbookSheet sheet = ReadWorkbook(output);
        QVERIFY2(sheet.Error.isEmpty(), qPrintable(sheet.Error));
        QCOMPARE(sheet.Pane.value("state"), QString("frozen"));
        table = sheet.Cells;
    }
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
    const TCliRun run = RunCli({"scan", "--format", "xlsx", tree.Path("data")}, tree.Path("config"));
    QCOMPARE(run.Status, 2);
    QVERIFY2(run.Err.contains("--format xlsx needs -o"), run.Err.constData());
    QVERIFY(run.Out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
