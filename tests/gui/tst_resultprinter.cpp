// Printing the result list: page breaks that keep groups together, the pages of a PDF, the
// printed rows as the list paints them, and a failure that is reported.
#include "ResultListFixture.h"
#include "review/GroupBracket.h"
#include "review/PrintPageBreaks.h"
#include "review/PrintResults.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/ResultPrinter.h"
#include "search/FileRecordStore.h"

#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Print to a PDF file, without dialogs; `failure` receives what would be shown.
TPrintSteps PdfSteps(const QString& fileName, QString* failure)
{
    // The ChoosePrinter step sets the printer up for an A4 PDF at `fileName` and returns true, so
    // printing goes on without a dialog. The ReportFailure step copies the text into `*failure`,
    // so the string must outlive the steps.
    TPrintSteps steps;
    steps.ChoosePrinter = [fileName](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    steps.ReportFailure = [failure](QWidget*, const QString& text) { *failure = text; };
    return steps;
}

// Counts page objects in the written PDF, or returns -1 when the file cannot be opened.
int PdfPageCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The trailing \b keeps "/Type /Pages" from being counted: after "/Page" an "s" is not a word
    // boundary. The expression is static, so it is compiled once.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page\b)"));
    // Latin-1 maps each byte to one character, so compressed binary streams cannot break the text
    // search.
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

} // namespace

class TestResultPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageStarts_data();
    void pageStarts();
    void printsToPdf_data();
    void printsToPdf();
    void unwritableFileIsReported();
    void pageShowsGroupsAsTheList();
};

void TestResultPrinter::pageStarts_data()
{
    // Each row gives the height of every list row, the group number of every row, and the page
    // height. `starts` lists the first row of each page.
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<QList<int>>("starts");
    // Twelve rows, each 10 high; the cases below take the first n of them.
    const QList<int> tens(12, 10);
    // Even an empty list prints one page, which starts at row 0.
    QTest::newRow("empty list: one page") << QList<int>{} << QList<int>{} << 50 << QList<int>{0};
    QTest::newRow("all on one page")
        << tens.mid(0, 4) << QList<int>{0, 0, 1, 1} << 50 << QList<int>{0};
    QTest::newRow("exactly full") << tens.mid(0, 5) << QList<int>{0, 0, 1, 1, 1} << 50
                                  << QList<int>{0};
    // Rows 0 to 2 take 30 of the 50. Adding group 1 would make 60, so group 1 starts the second
    // page at row 3.
    QTest::newRow("a group that does not fit moves on")
        << tens.mid(0, 6) << QList<int>{0, 0, 0, 1, 1, 1} << 50 << QList<int>{0, 3};
    // Group 0 (30) and single rows 3 and 4 make exactly 50, so row 5 opens page two.
    QTest::newRow("single rows fill the page")
        << tens.mid(0, 7) << QList<int>{0, 0, 0, 1, 2, 3, 4} << 50 << QList<int>{0, 5};
    // Group 1 needs 70, more than a page holds, so rows 0 to 4 fill the first page and the rest
    // runs on from row 5.
    QTest::newRow("a group taller than a page fills it and runs on")
        << tens.mid(0, 9) << QList<int>{0, 0, 1, 1, 1, 1, 1, 1, 1} << 50 << QList<int>{0, 5};
    // Group 0 has seven rows. Rows 5 and 6 (20) plus group 1 (30) make 50, which fits on page two.
    QTest::newRow("after a split group the next one may share the page")
        << tens.mid(0, 10) << QList<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1} << 50 << QList<int>{0, 5};
    // The 80-high row cannot share a page, so each of the three rows starts one.
    QTest::newRow("a row taller than a page gets one to itself")
        << QList<int>{10, 80, 10} << QList<int>{0, 1, 2} << 50 << QList<int>{0, 1, 2};
    // Rows 4 and 5 form a run of their own although they are numbered 0 like rows 0 and 1. Rows 0
    // to 3 fill the 40, so page two starts at row 4.
    QTest::newRow("group numbers may repeat further down")
        << tens.mid(0, 6) << QList<int>{0, 0, 1, 1, 0, 0} << 40 << QList<int>{0, 4};
}

void TestResultPrinter::pageStarts()
{
    QFETCH(QList<int>, heights);
    QFETCH(QList<int>, groups);
    QFETCH(int, pageHeight);
    QFETCH(QList<int>, starts);
    QCOMPARE(PlanPageStarts(heights, groups, pageHeight), starts);
}

void TestResultPrinter::printsToPdf_data()
{
    // `groupSizes` holds the rows in each group of the list; `minPages` is the fewest pages the
    // PDF must have.
    QTest::addColumn<QList<int>>("groupSizes");
    QTest::addColumn<int>("minPages");
    QTest::newRow("a few groups") << QList<int>{2, 3, 2} << 1;
    QList<int> many;
    // Sizes cycle 2, 3, 4, 5: sixty groups make 210 rows, enough for several pages.
    for (int i = 0; i < 60; ++i)
        many << 2 + i % 4;
    QTest::newRow("several pages") << many << 3;
}

void TestResultPrinter::printsToPdf()
{
    QFETCH(QList<int>, groupSizes);
    QFETCH(int, minPages);
    TList list(groupSizes);
    QTemporaryDir dir;
    const QString fileName = dir.filePath("list.pdf");
    QString failure;
    // Success returns true and leaves `failure` empty.
    QVERIFY(PrintResults(nullptr, list.view, PdfSteps(fileName, &failure)));
    QCOMPARE(failure, QString());

    // A printer set up by the same step gives the page size used to plan the expected page starts.
    QPrinter printer(QPrinter::HighResolution);
    PdfSteps(fileName, &failure).ChoosePrinter(printer, nullptr);
    const QList<int> starts = TResultPrinter(list.model, PrintLayoutOf(list.view))
                                  .PageStarts(QSize(printer.width(), printer.height()));
    // The PDF has exactly as many pages as the plan has starts.
    QCOMPARE(PdfPageCount(fileName), starts.size());
    QVERIFY(starts.size() >= minPages);
    // Every group fits on a page, so every page begins with a group.
    for (const int start : starts.mid(1))
        QVERIFY2(list.GroupOf(start) != list.GroupOf(start - 1),
                 qPrintable(QString::number(start)));
}

void TestResultPrinter::unwritableFileIsReported()
{
    // The folder "missing" is never made, so the file cannot be written.
    TList list({2});
    QTemporaryDir dir;
    const QString fileName = dir.filePath("missing/list.pdf");
    QString failure;
    QVERIFY(!PrintResults(nullptr, list.view, PdfSteps(fileName, &failure)));
    // The report must name the file that could not be written, and no file may be left behind.
    QVERIFY2(failure.contains(fileName), qPrintable(failure));
    QVERIFY(!QFile::exists(fileName));
}

void TestResultPrinter::pageShowsGroupsAsTheList()
{
    // Groups of 3, 1 and 2 rows on a page twice the list's width.
    TList list({3, 1, 2});
    // Row 4 is checked, yet the expected pixels below are the same as those of its unchecked
    // neighbour, row 5.
    list.model.SetGroupColors(0x0000FF, 0x00FF00);
    list.model.Row(4)->Checked = true;
    const TPrintLayout layout = PrintLayoutOf(list.view);
    int width = 0;
    for (const TPrintLayout::TColumn& column : layout.Columns)
        width += column.Width;
    const TResultPrinter printer(list.model, layout);
    // The page is twice the total column width with A4 proportions (297 by 210), so every list
    // coordinate appears doubled on the page.
    QImage page(2 * width, 2 * width * 297 / 210, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The six rows fit on one page.
    const QList<int> starts = printer.PageStarts(page.size());
    QCOMPARE(starts, QList<int>{0});
    QPainter painter(&page);
    printer.PaintPage(painter, page.size(), starts, 0);
    painter.end();

    // In the middle of each row: the bracket at x 10 (20 on the page) and the group colour in
    // the size column. A row left alone has no bracket.
    const QString bracket = QColor(kBracketColor).name();
    // Ten list pixels into the third column, doubled for the page.
    const int sizeX = 2 * (layout.Columns[0].Width + layout.Columns[1].Width + 10);
    const QStringList expected{"bracket ff0000", "bracket ff0000", "bracket ff0000",
                               "00ff00 00ff00",  "bracket ff0000", "bracket ff0000"};
    for (int row = 0; row < expected.size(); ++row) {
        // Middle of a row: header height, plus the rows above, plus half a row. With header 20 and
        // rows 18 high, row 2 gives 20 + 36 + 8 = 64, which is 128 on the page.
        const int y =
            2 * (layout.HeaderHeight + row * layout.RowHeight + (layout.RowHeight - 1) / 2);
        const QString atBracket = page.pixelColor(2 * 10, y).name();
        // A pixel in the bracket colour reads as "bracket"; any other pixel reads as its hex name
        // without the '#'.
        QCOMPARE((atBracket == bracket ? QStringLiteral("bracket") : atBracket.mid(1)) + ' ' +
                     page.pixelColor(sizeX, y).name().mid(1),
                 expected[row]);
    }
}

QTEST_MAIN(TestResultPrinter)
#include "tst_resultprinter.moc"
