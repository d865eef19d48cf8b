/*
 * Table-driven checks of the scan-setting helpers: how a stored compare-mode number and optional
 * size bounds become a search kind and an effective size range, which bound pairs count as
 * impossible, that each mode number 0 to 5 has its own non-empty name, and the summary line's
 * singular and plural forms in two languages. Each test pairs a _data slot that builds rows with a
 * slot that fetches them, and -1 in a size column means no bound on that side.
 */
#include "app/ScanSettings.h"
#include "app/ScanSummary.h"
#include "config/LanguageTables.h"

#include <QtTest>

class TestScanSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareModeChoosesSearch_data();
    void compareModeChoosesSearch();
    void impossibleSizeRange_data();
    void impossibleSizeRange();
    void modeNames();
    void summaryCountsEachNumber_data();
    void summaryCountsEachNumber();
};

// Rows expect the digest modes (1, 2 and 5) to raise a missing or zero minimum to 1, so empty
// files drop out, while name-and-size (0) and size-only (4) pass both bounds through unchanged.
// Mode 3 forces the range to exactly 0..0 whatever was asked, so 10..20 becomes 0..0. Mode 2 with
// a minimum of 4096 keeps 4096 because it is already above 1.
void TestScanSettings::compareModeChoosesSearch_data()
{
    QTest::addColumn<int>("compareMode");
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::newRow("name and size keeps empty files")
        << 0 << -1LL << -1LL << true << int(dtFileName) << -1LL << -1LL;
    QTest::newRow("name and size range")
        << 0 << 10LL << 99LL << true << int(dtFileName) << 10LL << 99LL;
    QTest::newRow("partial digest from 1 byte")
        << 1 << -1LL << 500LL << true << int(dtMd5Part) << 1LL << 500LL;
    QTest::newRow("partial digest 0 raised")
        << 1 << 0LL << -1LL << true << int(dtMd5Part) << 1LL << -1LL;
    QTest::newRow("full digest keeps a minimum")
        << 2 << 4096LL << -1LL << true << int(dtMd5) << 4096LL << -1LL;
    QTest::newRow("full digest from 1 byte")
        << 2 << -1LL << -1LL << true << int(dtMd5) << 1LL << -1LL;
    QTest::newRow("empty files") << 3 << 10LL << 20LL << true << int(dtDataSize) << 0LL << 0LL;
    QTest::newRow("size only keeps the range")
        << 4 << 10LL << 99LL << true << int(dtDataSize) << 10LL << 99LL;
    QTest::newRow("size only keeps empty files")
        << 4 << -1LL << -1LL << true << int(dtDataSize) << -1LL << -1LL;
    // A value from a newer build starts no search rather than some other one.
    QTest::newRow("similar pictures from 1 byte")
        << 5 << -1LL << -1LL << true << int(dtSimilarImage) << 1LL << -1LL;
    // Numbers past the last mode and below zero give an invalid setting, so the mode and range
    // columns of these rows are never read and 0 and -1 only fill them.
    QTest::newRow("unknown mode") << 6 << -1LL << -1LL << false << 0 << -1LL << -1LL;
    QTest::newRow("negative mode") << -1 << -1LL << -1LL << false << 0 << -1LL << -1LL;
}

void TestScanSettings::compareModeChoosesSearch()
{
    QFETCH(int, compareMode);
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    QFETCH(bool, valid);
    // The raw row values go straight into ScanSettingsFor, and Valid is compared first because
    // Mode, MinSize and MaxSize only matter for a valid setting.
    const TScanSettings scan = ScanSettingsFor(compareMode, minSize, maxSize);
    QCOMPARE(scan.Valid, valid);
    // Invalid rows stop here, so their mode and range columns are never compared.
    if (!valid)
        return;
    // QTEST compares against the named column of the current row, which is why "mode", "from" and
    // "to" need no QFETCH.
    QTEST(int(scan.Mode), "mode");
    QTEST(scan.MinSize, "from");
    QTEST(scan.MaxSize, "to");
}

// Rows expect a range to be impossible only when both bounds are given and the maximum is below
// the minimum: 4097..4096 and 1..0 are, while 5..5 and 0..0 are not, and a -1 on either side never
// is.
void TestScanSettings::impossibleSizeRange_data()
{
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("impossible");
    QTest::newRow("no bounds") << -1LL << -1LL << false;
    QTest::newRow("maximum below minimum") << 10LL << 5LL << true;
    QTest::newRow("one byte apart") << 4097LL << 4096LL << true;
    QTest::newRow("maximum 0 above 1") << 1LL << 0LL << true;
    QTest::newRow("one size only") << 5LL << 5LL << false;
    QTest::newRow("only empty files") << 0LL << 0LL << false;
    QTest::newRow("no maximum") << 10LL << -1LL << false;
    QTest::newRow("no minimum") << -1LL << 0LL << false;
    QTest::newRow("ordinary range") << 10LL << 99LL << false;
}

void TestScanSettings::impossibleSizeRange()
{
    QFETCH(qint64, minSize);
    QFETCH(qint64, maxSize);
    QTEST(IsImpossibleSizeRange(minSize, maxSize), "impossible");
}

// Mode numbers 0 to 5 must map to six distinct, non-empty names. Putting them into a set catches
// two modes sharing one text, and 6, one past the last mode, must yield an empty string.
void TestScanSettings::modeNames()
{
    QStringList names;
    for (int mode = 0; mode <= 5; ++mode)
        names.append(CompareModeText(mode));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 6);
    QVERIFY(!names.contains(QString()));
    QVERIFY(CompareModeText(6).isEmpty());
}

// Group count and seconds choose singular or plural independently, so the rows set each of them to
// 1 and above 1 separately. For example, 1 group with 61 seconds keeps "group" but says "seconds",
// and 3 groups with 1 second gives "groups" with "second". A count of 0 takes the plural. The
// German rows check the same split in their own word order, and the file count is never 1 here.
void TestScanSettings::summaryCountsEachNumber_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("groups");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << "English" << 0LL << 0LL << 0LL
                          << "Found 0 groups of duplicates, a total of 0 files, in 0 seconds.";
    QTest::newRow("one group, one second")
        << "English" << 1LL << 2LL << 1LL
        << "Found 1 group of duplicates, a total of 2 files, in 1 second.";
    QTest::newRow("one group, many seconds")
        << "English" << 1LL << 3LL << 61LL
        << "Found 1 group of duplicates, a total of 3 files, in 61 seconds.";
    QTest::newRow("many groups, one second")
        << "English" << 3LL << 7LL << 1LL
        << "Found 3 groups of duplicates, a total of 7 files, in 1 second.";
    QTest::newRow("German, one group")
        << "German" << 1LL << 2LL << 5LL
        << "1 Gruppe doppelter Dateien mit insgesamt 2 Dateien in 5 Sekunden gefunden.";
    QTest::newRow("German, many groups, one second")
        << "German" << 4LL << 9LL << 1LL
        << "4 Gruppen doppelter Dateien mit insgesamt 9 Dateien in 1 Sekunde gefunden.";
}

void TestScanSettings::summaryCountsEachNumber()
{
    QFETCH(QString, language);
    QFETCH(qint64, groups);
    QFETCH(qint64, files);
    QFETCH(qint64, seconds);
    // The language is selected before ScanSummaryText builds the text. English is selected again
    // afterwards, so the next row starts from it.
    LanguageTables().SelectLanguageFile(language);
    QTEST(ScanSummaryText(groups, files, seconds), "text");
    LanguageTables().SelectLanguageFile("English");
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestScanSettings)
#include "tst_scansettings.moc"
