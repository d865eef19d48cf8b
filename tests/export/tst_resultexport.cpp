// The four export forms read back as a program reading them would: a CSV reader, an XML
// reader for the HTML table, the workbook's zip and XML parts.
#include "config/LosslessUtf8.h"
#include "export/ExportFile.h"
#include "ExportReaders.h"
#include "FixtureTree.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

namespace {

// 2 January 2024 as a day count.
constexpr TDateTime kDay = 45293.0;

// The name tests quoting and escaping at once: a CSV quote and comma, HTML markup and an
// ampersand, a bare line feed, and letters outside ASCII. It is the first row of every export that
// Rows gives.
const QString kHostileName =
    QString::fromUtf8("/data/say \"hi\", & <b>bye</b>\nnext Žluť 日本.txt");

// Two rows whose fields follow the order of kHeaders: name, byte count, then two day counts whose
// fraction is the time of day.
TExportRows Rows()
{
    // The added fraction is (15 * 3600 + 4 * 60 + 5) / 86400 = 54245 / 86400 of a day, which
    // ExpectedCells shows as 3:04:05 PM. 1536 bytes is 1.5 * 1024, shown as 1.50 KB.
    return {{kHostileName, 1536, kDay, kDay + (15 * 3600 + 4 * 60 + 5) / 86400.0},
            {QStringLiteral("/data/plain.txt"), 0, kDay + 0.5, kDay}};
}

// German titles: the writers take whatever language the window shows.
const QStringList kHeaders{"Name", QString::fromUtf8("Größe"), QString::fromUtf8("Änderungsdatum"),
                           "Erstellungsdatum"};

// These are the cells every reader should return, header row first. A whole day count shows only
// the date, and any fraction adds the time, so kDay + 0.5 shows noon while kDay alone shows no
// time.
TTable ExpectedCells()
{
    return {kHeaders,
            {kHostileName, "1.50 KB", "1/2/24", "1/2/24 3:04:05 PM"},
            {"/data/plain.txt", "0 Bytes", "1/2/24 12:00:00 PM", "1/2/24"}};
}

// A file that cannot be opened yields empty bytes, so the checks that follow fail on content
// rather than here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests that write make their own TFixtureTree, so nothing carries over between rows; every
// expected cell text assumes the locale set in initTestCase.
class TestResultExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void formsReadBack_data();
    void formsReadBack();
    void timeLeftOutOnlyAtMidnight_data();
    void timeLeftOutOnlyAtMidnight();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void noRowsGiveTheEmptyForm_data();
    void noRowsGiveTheEmptyForm();
    void hostileNamesReadBack_data();
    void hostileNamesReadBack();
    void targetIsNeverWrittenThrough_data();
    void targetIsNeverWrittenThrough();
    void longestNameIsWritten();
};

void TestResultExport::initTestCase()
{
    // The expected sizes and dates are spelled the US English way, so the default locale is fixed
    // here. The headers stay German, which shows that the writers take the titles they are given.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestResultExport::cleanupTestCase()
{
    // Puts the system locale back for anything that runs after these tests.
    QLocale::setDefault(QLocale::system());
}

void TestResultExport::formsReadBack_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::newRow("csv") << TExportKind::Csv;
    QTest::newRow("text") << TExportKind::Text;
    QTest::newRow("html") << TExportKind::Html;
    QTest::newRow("xlsx") << TExportKind::Excel;
}

void TestResultExport::formsReadBack()
{
    QFETCH(TExportKind, kind);
    TFixtureTree tree;
    // The suffix follows the kind, so each form is written under the name its reader expects.
    const QString path = tree.Path("list." + ExportSuffix(kind));
    QString error;
    // On failure the error text becomes the message; on success it must stay empty.
    QVERIFY2(WriteExportFile(path, kind, Rows(), kHeaders, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    const QByteArray bytes = ReadAll(path);
    const TTable expected = ExpectedCells();

    if (kind != TExportKind::Excel) {
        // The three text forms start without a UTF-8 byte-order mark and end with CR LF. The
        // workbook is a zip, so it is checked through its parts instead.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
    }
    switch (kind) {
    case TExportKind::Csv: {
        bool ok = false;
        QCOMPARE(ReadCsv(bytes, &ok), expected);
        QVERIFY(ok);
        break;
    }
    case TExportKind::Text: {
        // The bare line feed inside the name is no line end; CR LF is.
        QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        // The closing CR LF leaves an empty last piece. After it only the names remain, with no
        // header and no other column, and the line feed inside the hostile name stays within its
        // own line.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines, QStringList({kHostileName, "/data/plain.txt"}));
        break;
    }
    case TExportKind::Html: {
        // Splitting on line feeds alone keeps each line's CR, so these lines prove both the CR LF
        // ends and the fixed opening markup.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.at(0), QByteArray("<html><head><meta charset=\"utf-8\"/></head><body>\r"));
        QCOMPARE(lines.at(1),
                 QByteArray("<style>th,td{text-align:left;}</style><table border=\"1\">\r"));
        QVERIFY(bytes.endsWith("</table></body></html>\r\n"));
        QString xmlError;
        // ReadHtmlTable parses the bytes as XML, so an ampersand or angle bracket from the hostile
        // name that was not escaped would show up here as an error.
        const TTable table = ReadHtmlTable(bytes, &xmlError);
        QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
        QCOMPARE(table, expected);
        break;
    }
    case TExportKind::Excel: {
        const TWorkbookSheet sheet = ReadWorkbook(path);
        // Opened and Error are checked apart, so a failure message tells which of the two went
        // wrong.
        QVERIFY(sheet.Opened);
        QVERIFY2(sheet.Error.isEmpty(), qPrintable(sheet.Error));
        QCOMPARE(sheet.Cells, expected);
        // The pane freezes the first row: ySplit 1 holds the header, and A2 is the first cell that
        // scrolls.
        QCOMPARE(sheet.Pane.value("state"), QString("frozen"));
        QCOMPARE(sheet.Pane.value("ySplit"), QString("1"));
        QCOMPARE(sheet.Pane.value("topLeftCell"), QString("A2"));
        // There is one width per column, and the first, which holds the long names, must come out
        // wider than the size column.
        QCOMPARE(sheet.ColumnWidths.size(), 4);
        QVERIFY(sheet.ColumnWidths.at(0) > sheet.ColumnWidths.at(1));
        break;
    }
    }
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

void TestResultExport::timeLeftOutOnlyAtMidnight_data()
{
    // The time of day is given in milliseconds and added as msOfDay / 86400000 of a day; only an
    // exact zero leaves the time out.
    QTest::addColumn<int>("msOfDay");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << 0 << "1/2/24";
    // One millisecond is 1 / 86400000 of a day, too little to change the seconds shown, yet the
    // time still appears.
    QTest::newRow("one millisecond after") << 1 << "1/2/24 12:00:00 AM";
    QTest::newRow("one second after") << 1000 << "1/2/24 12:00:01 AM";
    // 86399000 ms is 86399 s, or 23:59:59, which is shown as 11:59:59 PM.
    QTest::newRow("last second") << 86399000 << "1/2/24 11:59:59 PM";
}

void TestResultExport::timeLeftOutOnlyAtMidnight()
{
    QFETCH(int, msOfDay);
    QFETCH(QString, text);
    const TExportRow row{"/a", 1, kDay + msOfDay / 86400000.0, kDay};
    // Cell 2 comes from the third field, the one this row varies; the created date stays kDay in
    // every row.
    QCOMPARE(ExportCells(row).at(2), text);
}

void TestResultExport::failureLeavesNothing_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::addColumn<bool>("folderGone");
    for (const TExportKind kind :
         {TExportKind::Csv, TExportKind::Text, TExportKind::Html, TExportKind::Excel}) {
        const QString name = ExportSuffix(kind);
        // Each kind gets two failures: a path whose folder was never made, and a target name that
        // is already taken by a folder.
        QTest::addRow("%s, folder gone", qPrintable(name)) << kind << true;
        QTest::addRow("%s, name taken by a folder", qPrintable(name)) << kind << false;
    }
}

void TestResultExport::failureLeavesNothing()
{
    QFETCH(TExportKind, kind);
    QFETCH(bool, folderGone);
    TFixtureTree tree;
    // The folder gone is never created. When folderGone is false, the path becomes a folder made
    // at the target name itself.
    QString path = tree.Path("gone/list." + ExportSuffix(kind));
    if (!folderGone)
        path = tree.MakeFolder("list." + ExportSuffix(kind));
    QString error;
    QVERIFY(!WriteExportFile(path, kind, Rows(), kHeaders, &error));
    QVERIFY(!error.isEmpty());
    // A failed write leaves no file at the target and nothing else in the tree: with the folder
    // gone the root stays empty, and otherwise only the folder at the target name remains.
    QCOMPARE(QFileInfo(path).isFile(), false);
    const QStringList left =
        QDir(tree.Root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, folderGone ? QStringList() : QStringList{QFileInfo(path).fileName()});
}

void TestResultExport::noRowsGiveTheEmptyForm_data()
{
    // Runs the same four kinds as formsReadBack.
    formsReadBack_data();
}

// An old list under the name is replaced, so a report never shows another run's rows.
void TestResultExport::noRowsGiveTheEmptyForm()
{
    QFETCH(TExportKind, kind);
    TFixtureTree tree;
    // The target already holds an old row, so a pass shows the file was replaced rather than
    // appended to or left as it was.
    const QString path = tree.Write("list." + ExportSuffix(kind), "/old/row.txt\r\n");
    QString error;
    QVERIFY2(WriteExportFile(path, kind, {}, kHeaders, &error), qPrintable(error));
    const QByteArray bytes = ReadAll(path);
    QVERIFY(!bytes.contains("/old/row.txt"));
    TTable table;
    // The text form has no reader and leaves table empty. Every other form must read back as the
    // header row alone.
    if (kind == TExportKind::Csv) {
        bool ok = false;
        table = ReadCsv(bytes, &ok);
        QVERIFY(ok);
    } else if (kind == TExportKind::Html) {
        table = ReadHtmlTable(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (kind == TExportKind::Excel) {
        const TWorkbookSheet sheet = ReadWorkbook(path);
        QVERIFY2(sheet.Opened && sheet.Error.isEmpty(), qPrintable(sheet.Error));
        table = sheet.Cells;
    }
    QCOMPARE(table, kind == TExportKind::Text ? TTable() : TTable{kHeaders});
    // Text with no rows is zero bytes, since it carries no header; the other forms always hold at
    // least their header.
    QCOMPARE(bytes.isEmpty(), kind == TExportKind::Text);
}

void TestResultExport::hostileNamesReadBack_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // in the HTML table and the workbook
    // Each entry pairs a name with the text the HTML table and the workbook cell should show for
    // it; CSV and text are checked against EncodeLossless instead. Tab and line feed pass through
    // unchanged. Text shaped like the workbook's own _xHHHH_ escape must come back exactly as
    // typed.
    const struct
    {
        const char* Case;
        QString Name;
        QString Shown;
    } names[] = {
        {"noncharacters",
         QString::fromUtf8("/d/a\xEF\xBF\xBF"
                           "b\xEF\xBF\xBE"),
         "/d/a\\357\\277\\277b\\357\\277\\276"},
        {"controls",
         QString::fromUtf8("/d/a\x01"
                           "b\x1B[31mc\x7F"),
         "/d/a\\001b\\033[31mc\\177"},
        {"tab and LF stay", QString::fromUtf8("/d/a\tb\nc"), QString::fromUtf8("/d/a\tb\nc")},
        {"raw byte", "/d/a" + QString(QChar(0xDCFF)) + "b", "/d/a\\377b"},
        {"lone high surrogate", "/d/a" + QString(QChar(0xD800)), "/d/a\\355\\240\\200"},
        {"escape-like text", "/d/_x0041_ and _X00e9_ and _x12_",
         "/d/_x0041_ and _X00e9_ and _x12_"},
        {"backslash and printable", QString::fromUtf8("/d/a\\b Žluť.txt"),
         QString::fromUtf8("/d/a\\b Žluť.txt")},
    };
    // Every kind is crossed with every name, which makes 4 * 7 = 28 rows.
    for (const TExportKind kind :
         {TExportKind::Csv, TExportKind::Text, TExportKind::Html, TExportKind::Excel}) {
        for (const auto& entry : names)
            QTest::addRow("%s, %s", qPrintable(ExportSuffix(kind)), entry.Case)
                << kind << entry.Name << entry.Shown;
    }
}

// Each file stays valid for its reader; CSV and text keep the name's own bytes, the HTML table
// and the workbook show what XML cannot hold as the terminal shows it.
void TestResultExport::hostileNamesReadBack()
{
    QFETCH(TExportKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    TFixtureTree tree;
    const QString path = tree.Path("list." + ExportSuffix(kind));
    QString error;
    QVERIFY2(WriteExportFile(path, kind, {{name, 1, kDay, kDay}}, kHeaders, &error),
             qPrintable(error));
    const QByteArray bytes = ReadAll(path);
    switch (kind) {
    case TExportKind::Csv: {
        // The data row follows the header's CR LF. The name is quoted with the bytes
        // EncodeLossless gives, and the size of 1 byte takes its singular form.
        const QByteArray line = "\r\n\"" + EncodeLossless(name) + "\",\"1 Byte\"";
        QVERIFY(bytes.contains(line));
        break;
    }
    case TExportKind::Text:
        // The text form holds exactly the name's bytes and one CR LF, nothing more.
        QCOMPARE(bytes, EncodeLossless(name) + "\r\n");
        break;
    case TExportKind::Html: {
        const TTable table = ReadHtmlTable(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Row 0 is the header, so value(1).value(0) is the name cell; value() gives an empty
        // string rather than failing when a row is missing.
        QCOMPARE(table.value(1).value(0), shown);
        break;
    }
    case TExportKind::Excel: {
        QProcess reader;
        // The workbook is also read by an outside python3 script that prints its rows as a JSON
        // array. The wait is capped at 30 seconds, and the script's standard error becomes the
        // failure message.
        reader.start("python3", {QFINDTESTDATA("export/read_xlsx.py"), path});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        // at(1) skips the header row.
        QCOMPARE(rows.at(1).toArray().at(0).toString(), shown);
        break;
    }
    }
}

void TestResultExport::targetIsNeverWrittenThrough_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::addColumn<QString>("target"); // what the name holds before
    // Only CSV and Excel are crossed with the three things the name can hold beforehand.
    for (const TExportKind kind : {TExportKind::Csv, TExportKind::Excel}) {
        for (const char* target : {"link", "dangling link", "fifo"})
            QTest::addRow("%s, %s", qPrintable(ExportSuffix(kind)), target) << kind << target;
    }
}

// A link at the name is replaced by the file and what it points to is left alone; a FIFO is
// refused without being opened, so nothing blocks.
void TestResultExport::targetIsNeverWrittenThrough()
{
    QFETCH(TExportKind, kind);
    QFETCH(QString, target);
    TFixtureTree tree;
    const QString pointed = tree.Write("pointed", "keep me");
    const QString path = tree.Path("list." + ExportSuffix(kind));
    // The link targets are given as bare names; the dangling one names nowhere, which must still
    // not exist afterwards.
    if (target == "link")
        tree.SymLink("pointed", QFileInfo(path).fileName());
    else if (target == "dangling link")
        tree.SymLink("nowhere", QFileInfo(path).fileName());
    else
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString error;
    const bool written = WriteExportFile(path, kind, Rows(), kHeaders, &error);
    // This holds in every case: the pointed-to file keeps its bytes, and nothing appears where the
    // dangling link pointed.
    QCOMPARE(ReadAll(pointed), QByteArray("keep me"));
    QVERIFY(!QFileInfo::exists(tree.Path("nowhere")));
    const QFileInfo info(path);
    if (target == "fifo") {
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QVERIFY(!info.isFile());
        QVERIFY(info.exists());
    } else {
        QVERIFY2(written, qPrintable(error));
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
        QCOMPARE(info.size() > 0, true);
    }
    // QDir::System is needed for the listing to include a FIFO. The list is sorted by name, so the
    // target comes before pointed, and any leftover temporary would add a third entry.
    const QStringList left =
        QDir(tree.Root())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    QCOMPARE(left, QStringList({QFileInfo(path).fileName(), "pointed"}));
}

// The temporary name beside the target must fit where the target's own name just fits.
void TestResultExport::longestNameIsWritten()
{
    TFixtureTree tree;
    // 251 letters plus .csv make 255 characters, the usual limit for one name on Linux file
    // systems. A temporary made by adding to this name would therefore not fit.
    const QString name = QString(251, u'n') + ".csv";
    QString error;
    QVERIFY2(WriteExportFile(tree.Path(name), TExportKind::Csv, Rows(), kHeaders, &error),
             qPrintable(error));
    // Only the target remains; Hidden would also catch a temporary with a dot name left behind.
    QCOMPARE(QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_resultexport.moc"
