// The window's export step: which dialog settings each form asks with, cancelling, and the
// error box on a failed write.
#include "FixtureTree.h"
#include "review/ExportDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

// A single row, so every export has something to write.
const TExportRows kRows{{"/data/a.txt", 10, 45293.0, 45293.0}};
const QStringList kHeaders{"Name", "Size", "Date Modified", "Date Created"};

// Closes every message box shown while it lives, keeping the last one's text.
class TBoxAnswer
{
public:
    TBoxAnswer()
    {
        // Polling every 20 ms lets the timer fire inside the event loop a modal box runs, while
        // ExportResultsToFile is still waiting on it.
        fTimer.setInterval(20);
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Shown = box->text();
                // The first button closes the box, whatever its role.
                box->buttons().constFirst()->click();
            }
        });
        fTimer.start();
    }
    QString Shown;

private:
    QTimer fTimer;
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksWithTheFormsFilter_data();
    void asksWithTheFormsFilter();
    void cancelOrNoRowsWritesNothing();
    void failureIsShownWithPathAndReason();
    void chosenLinkIsReplacedFifoRefused();
};

void TestExportDialog::asksWithTheFormsFilter_data()
{
    QTest::addColumn<TExportKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("csv") << TExportKind::Csv << "csv (*.csv)"
                         << "csv";
    QTest::newRow("text") << TExportKind::Text << "text (*.txt)"
                          << "txt";
    QTest::newRow("html") << TExportKind::Html << "html (*.html)"
                          << "html";
    QTest::newRow("excel") << TExportKind::Excel << "excel (*.xlsx)"
                           << "xlsx";
}

void TestExportDialog::asksWithTheFormsFilter()
{
    QFETCH(TExportKind, kind);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    TFixtureTree tree;
    const QString path = tree.Path("list." + suffix);
    QString askedFilter;
    QString askedSuffix;
    // The callback gets the filter and suffix the save dialog would be given and returns the
    // chosen path directly.
    const bool written = ExportResultsToFile(nullptr, kind, kRows, kHeaders,
                                             [&](QWidget*, const QString& f, const QString& s) {
                                                 askedFilter = f;
                                                 askedSuffix = s;
                                                 return path;
                                             });
    QVERIFY(written);
    QCOMPARE(askedFilter, filter);
    QCOMPARE(askedSuffix, suffix);
    QVERIFY(QFileInfo(path).size() > 0);
}

void TestExportDialog::cancelOrNoRowsWritesNothing()
{
    TFixtureTree tree;
    int asked = 0;
    // With no rows the callback must not be asked at all; an empty path from it counts as a
    // cancel, and neither case creates a file.
    QVERIFY(!ExportResultsToFile(nullptr, TExportKind::Csv, {}, kHeaders,
                                 [&](QWidget*, const QString&, const QString&) {
                                     ++asked;
                                     return tree.Path("list.csv");
                                 }));
    QCOMPARE(asked, 0);
    QVERIFY(!ExportResultsToFile(nullptr, TExportKind::Csv, kRows, kHeaders,
                                 [&](QWidget*, const QString&, const QString&) {
                                     ++asked;
                                     return QString();
                                 }));
    QCOMPARE(asked, 1);
    QVERIFY(QDir(tree.Root()).isEmpty());
}

void TestExportDialog::failureIsShownWithPathAndReason()
{
    TFixtureTree tree;
    // The directory "gone" does not exist, so the write fails with ENOENT and the box must show
    // both the path and that reason.
    const QString path = tree.Path("gone/list.xlsx");
    TBoxAnswer answer;
    QVERIFY(!ExportResultsToFile(nullptr, TExportKind::Excel, kRows, kHeaders,
                                 [&](QWidget*, const QString&, const QString&) { return path; }));
    QVERIFY2(answer.Shown.contains(path), qPrintable(answer.Shown));
    QVERIFY2(answer.Shown.contains(QString::fromLocal8Bit(strerror(ENOENT))),
             qPrintable(answer.Shown));
    QVERIFY(!QFileInfo::exists(path));
}

// Choosing a name in the dialog replaces what is there: a link by the file, never the file it
// points to; a FIFO is not replaced, and the box says why.
void TestExportDialog::chosenLinkIsReplacedFifoRefused()
{
    TFixtureTree tree;
    const QString pointed = tree.Write("pointed.csv", "keep me");
    tree.SymLink("pointed.csv", "link.csv");
    const QString fifo = tree.Path("fifo.csv");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Created before the exports so that the FIFO refusal's box is caught and closed.
    TBoxAnswer answer;
    QVERIFY(ExportResultsToFile(
        nullptr, TExportKind::Csv, kRows, kHeaders,
        [&](QWidget*, const QString&, const QString&) { return tree.Path("link.csv"); }));
    QFile kept(pointed);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    // The link itself is replaced by a regular, non-empty file.
    QVERIFY(!QFileInfo(tree.Path("link.csv")).isSymLink());
    QVERIFY(QFileInfo(tree.Path("link.csv")).size() > 0);

    QVERIFY(!ExportResultsToFile(nullptr, TExportKind::Csv, kRows, kHeaders,
                                 [&](QWidget*, const QString&, const QString&) { return fifo; }));
    QVERIFY2(answer.Shown.contains("not a regular file"), qPrintable(answer.Shown));
    // The FIFO must still exist and must not have become a regular file.
    QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo::exists(fifo));
}

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
