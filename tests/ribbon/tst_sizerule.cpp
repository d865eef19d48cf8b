// The size range in the ribbon: a spinner and a unit list for each bound, and the bytes they
// store.
#include "config/AppConfig.h"
#include "ribbon/SizeRule.h"

#include <limits>
#include <QtTest>

class TestSizeRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundToControls_data();
    void boundToControls();
    void controlsToBound_data();
    void controlsToBound();
    void aChangeStoresBothBounds();
};

// A byte bound becomes a spinner value and a unit, with units going up by factors of 1024 from
// Byte (index 0) to TB (index 4). storedAgain is the byte count the controls give back.
void TestSizeRule::boundToControls_data()
{
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<qint64>("storedAgain"); // what the controls give back

    QTest::newRow("10 MB") << qint64(10485760) << qint64(10) << "MB" << qint64(10485760);
    // 1536 bytes is 1.5 KB; the spinner shows the whole part 1, which stores back as 1024.
    QTest::newRow("1536 shows rounded down") << qint64(1536) << qint64(1) << "KB" << qint64(1024);
    QTest::newRow("500") << qint64(500) << qint64(500) << "Byte" << qint64(500);
    QTest::newRow("0") << qint64(0) << qint64(0) << "Byte" << qint64(0);
    // -1 means no bound and stays -1 in Byte.
    QTest::newRow("no bound") << qint64(-1) << qint64(-1) << "Byte" << qint64(-1);
    QTest::newRow("1023") << qint64(1023) << qint64(1023) << "Byte" << qint64(1023);
    QTest::newRow("1024") << qint64(1024) << qint64(1) << "KB" << qint64(1024);
    // 1048575 / 1024 = 1023.999..., shown as 1023 KB and stored back as 1023 * 1024 = 1047552.
    QTest::newRow("just below 1 MB") << qint64(1048575) << qint64(1023) << "KB" << qint64(1047552);
    QTest::newRow("5 TB") << qint64(5) * (qint64(1) << 40) << qint64(5) << "TB"
                          << qint64(5) * (qint64(1) << 40);
    // The unit list ends at TB; larger bounds count in TB.
    QTest::newRow("3 PB") << qint64(3) * (qint64(1) << 50) << qint64(3072) << "TB"
                          << qint64(3) * (qint64(1) << 50);
    // (2^63 - 1) / 2^40 rounds down to 8388607 TB, and storing that back loses the remainder.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << qint64(8388607) << "TB"
                             << qint64(8388607) * (qint64(1) << 40);
}

void TestSizeRule::boundToControls()
{
    QFETCH(qint64, bound);
    QFETCH(qint64, value);
    QFETCH(QString, unit);
    QFETCH(qint64, storedAgain);

    const TSizeControls controls = SizeControlsOf(bound);
    QCOMPARE(controls.Value, value);
    QCOMPARE(SizeUnitNames().value(controls.Unit), unit);
    // The value goes back as a double, the type the spinner gives.
    QCOMPARE(SizeFromControls(double(controls.Value), controls.Unit), storedAgain);
}

// A spinner value and unit index become bytes: the whole part of value times 1024 to the power of
// unit.
void TestSizeRule::controlsToBound_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<qint64>("bound");

    QTest::newRow("5 MB") << 5.0 << 2 << qint64(5242880);
    // A value of -1 gives -1 in any unit, and unit -1, meaning none chosen, gives -1 whatever the
    // value.
    QTest::newRow("-1 whatever the unit") << -1.0 << 2 << qint64(-1);
    QTest::newRow("-1 bytes") << -1.0 << 0 << qint64(-1);
    QTest::newRow("no unit chosen") << 7.0 << -1 << qint64(-1);
    QTest::newRow("0 GB") << 0.0 << 3 << qint64(0);
    // 1.9 * 1024 = 1945.6, which is cut to 1945.
    QTest::newRow("whole part of the product") << 1.9 << 1 << qint64(1945);
    QTest::newRow("1023 TB") << 1023.0 << 4 << qint64(1023) * (qint64(1) << 40);
    // 1e30 TB is past the qint64 range, so the result is clamped to its maximum.
    QTest::newRow("past the largest byte count") << 1e30 << 4 << std::numeric_limits<qint64>::max();
}

void TestSizeRule::controlsToBound()
{
    QFETCH(double, value);
    QFETCH(int, unit);
    QFETCH(qint64, bound);

    QCOMPARE(SizeFromControls(value, unit), bound);
}

// ApplySizeControls always takes both bounds' controls and writes both bounds, so an untouched
// bound is stored as its controls show it.
void TestSizeRule::aChangeStoresBothBounds()
{
    TAppConfig config;
    config.MinSize = -1;
    config.MaxSize = 1536;
    const TSizeControls minimum = SizeControlsOf(config.MinSize);
    const TSizeControls maximum = SizeControlsOf(config.MaxSize);
    QCOMPARE(minimum.Value, qint64(-1));
    QCOMPARE(minimum.Unit, 0);

    // Typing 5, then choosing MB: each change stores both bounds.
    ApplySizeControls(config, 5, minimum.Unit, double(maximum.Value), maximum.Unit);
    QCOMPARE(config.MinSize, qint64(5));
    ApplySizeControls(config, 5, 2, double(maximum.Value), maximum.Unit);
    QCOMPARE(config.MinSize, qint64(5242880));
    // The maximum is stored as shown, a whole number of KB.
    QCOMPARE(config.MaxSize, qint64(1024));

    // -1 in both spinners clears both bounds whatever units are chosen.
    ApplySizeControls(config, -1, 2, -1, 3);
    QCOMPARE(config.MinSize, qint64(-1));
    QCOMPARE(config.MaxSize, qint64(-1));
}

QTEST_GUILESS_MAIN(TestSizeRule)
#include "tst_sizerule.moc"
