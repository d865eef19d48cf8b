// When the update check is due: daily, weekly, monthly or never.
#include "online/UpdateSchedule.h"

#include <QtTest>

class TestUpdateSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void due_data();
    void due();
};

void TestUpdateSchedule::due_data()
{
    // 0 is daily, 1 weekly, 2 monthly (30 days) and 3 never. Settings outside 0 to 2, such as 4 or
    // -1, are never due.
    QTest::addColumn<int>("autoUpdate");
    QTest::addColumn<double>("daysSinceLast");
    QTest::addColumn<bool>("due");
    QTest::newRow("daily, half a day") << 0 << 0.5 << false;
    QTest::newRow("daily, one day") << 0 << 1.0 << true;
    QTest::newRow("weekly, 6.9 days") << 1 << 6.9 << false;
    QTest::newRow("weekly, 7.0 days") << 1 << 7.0 << true;
    QTest::newRow("monthly, 29.5 days") << 2 << 29.5 << false;
    QTest::newRow("monthly, 30 days") << 2 << 30.0 << true;
    QTest::newRow("never") << 3 << 1000.0 << false;
    QTest::newRow("unknown setting") << 4 << 1000.0 << false;
    QTest::newRow("negative setting") << -1 << 1000.0 << false;
}

void TestUpdateSchedule::due()
{
    QFETCH(int, autoUpdate);
    QFETCH(double, daysSinceLast);
    QFETCH(bool, due);
    const TDateTime now = 46000.5; // noon, so whole and half days stay exact
    // The last check is `now` minus the row's days, so the limit is inclusive: 46000.5 − 7.0 =
    // 45993.5 is due weekly, while 6.9 days is not.
    QCOMPARE(UpdateCheckDue(autoUpdate, now - daysSinceLast, now), due);
}

QTEST_GUILESS_MAIN(TestUpdateSchedule)
#include "tst_updateschedule.moc"
