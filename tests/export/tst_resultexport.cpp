// The four export forms read back as a program reading them would: a CSV reader, an XML
// reader for the HTML table, the workbook's zip and XML parts.
#include "ExportReaders.h"
#include "FixtureTree.h"
#include "export/ExportFile.h"

#include <QDir>
#include <QLocale>
#include <QTest>

namespace {

// 2 January 2024 as a day count.
constexpr TDateTime kDay = 45293.0;

const QString kHostileName = QString::fromUtf8("/data/say \"hi\", & <b>bye</b>\nnext Žluť 日本.txt");

TExportRows Rows()
{
    return {{kHostileName, 1536, kDay, kDay + (15 * 3600 + 4 * 60 + 5) / 86400.0},
            {QStringLiteral("/data/plain.txt"), 0, kDay + 0.5, kDay}};
}

// German titles: the writers take whatever language the window shows.
const QStringList kHeaders{"Name", QString::fromUtf8("Größe"), QString::fromUtf8("Änderungsdatum"),
                           "Erstellungsdatum"};

TTable ExpectedCells()
{
    return {kHeaders,
            {kHostileName, "1.50 KB", "1/2/24", "1/2/24 3:04:05 PM"},
            {"/data/plain.txt", "0 Bytes", "1/2/24 12:00:00 PM", "1/2/24"}};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    void noRowsWritesNothing();
};

void TestResultExport::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestResultExport::cleanupTestCase()
{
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
    const QString path = tree.Path("list." + ExportSuffix(kind));
    QString error;
    QVERIFY2(WriteExportFile(path, kind, Rows(), kHeaders, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    const QByteArray bytes = ReadAll(path);
    const TTable expected = ExpectedCells();

    if (kind != TExportKind::Excel) {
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
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines, QStringList({kHostileName, "/data/plain.txt"}));
        break;
    }
    case TExportKind::Html: {
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.at(0), QByteArray("<html><head><meta charset=\"utf-8\"/></head><body>\r"));
        QCOMPARE(lines.at(1),
                 QByteArray("<style>th,td{text-align:left;}</style><table border=\"1\">\r"));
        QVERIFY(bytes.endsWith("</table></body></html>\r\n"));
        QString xmlError;
        const TTable table = ReadHtmlTable(bytes, &xmlError);
        QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
        QCOMPARE(table, expected);
        break;
    }
    case TExportKind::Excel: {
        const TWorkbookSheet sheet = ReadWorkbook(path);
        QVERIFY(sheet.Opened);
        QVERIFY2(sheet.Error.isEmpty(), qPrintable(sheet.Error));
        QCOMPARE(sheet.Cells, expected);
        QCOMPARE(sheet.Pane.value("state"), QString("frozen"));
        QCOMPARE(sheet.Pane.value("ySplit"), QString("1"));
        QCOMPARE(sheet.Pane.value("topLeftCell"), QString("A2"));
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
    QTest::addColumn<int>("msOfDay");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << 0 << "1/2/24";
    QTest::newRow("one millisecond after") << 1 << "1/2/24 12:00:00 AM";
    QTest::newRow("one second after") << 1000 << "1/2/24 12:00:01 AM";
    QTest::newRow("last second") << 86399000 << "1/2/24 11:59:59 PM";
}

void TestResultExport::timeLeftOutOnlyAtMidnight()
{
    QFETCH(int, msOfDay);
    QFETCH(QString, text);
    const TExportRow row{"/a", 1, kDay + msOfDay / 86400000.0, kDay};
    QCOMPARE(ExportCells(row).at(2), text);
}

void TestResultExport::failureLeavesNothing_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::addColumn<bool>("folderGone");
    for (const TExportKind kind :
         {TExportKind::Csv, TExportKind::Text, TExportKind::Html, TExportKind::Excel}) {
        const QString name = ExportSuffix(kind);
        QTest::addRow("%s, folder gone", qPrintable(name)) << kind << true;
        QTest::addRow("%s, name taken by a folder", qPrintable(name)) << kind << false;
    }
}

void TestResultExport::failureLeavesNothing()
{
    QFETCH(TExportKind, kind);
    QFETCH(bool, folderGone);
    TFixtureTree tree;
    QString path = tree.Path("gone/list." + ExportSuffix(kind));
    if (!folderGone)
        path = tree.MakeFolder("list." + ExportSuffix(kind));
    QString error;
    QVERIFY(!WriteExportFile(path, kind, Rows(), kHeaders, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QFileInfo(path).isFile(), false);
    const QStringList left = QDir(tree.Root()).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::NoDotAndDotDot);
    QCOMPARE(left, folderGone ? QStringList() : QStringList{QFileInfo(path).fileName()});
}

void TestResultExport::noRowsWritesNothing()
{
    TFixtureTree tree;
    const QString path = tree.Path("list.csv");
    QVERIFY(WriteExportFile(path, TExportKind::Csv, {}, kHeaders));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_resultexport.moc"
