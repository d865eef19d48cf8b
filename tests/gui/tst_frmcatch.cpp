// Picking a rectangle of the frozen screen: a drag gives the pixels under it whichever way it
// runs, a click gives nothing and keeps the window open, Escape and the right button cancel.
#include "online/FrmCatch.h"

#include <QtTest>

namespace {

// Every pixel differs, so a picture shows exactly where it was cut.
QImage NumberedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y) & 0xFF));
    }
    return picture;
}

} // namespace

class TestFrmCatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragPicksThePixelsUnderIt_data();
    void dragPicksThePixelsUnderIt();
    void clickKeepsTheWindowOpen();
    void cancelling_data();
    void cancelling();
};

void TestFrmCatch::dragPicksThePixelsUnderIt_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("scale"); // snapshot pixels per window pixel
    QTest::newRow("down and right") << QPoint(10, 20) << QPoint(50, 45) << 1;
    QTest::newRow("up and left") << QPoint(50, 45) << QPoint(10, 20) << 1;
    QTest::newRow("up and right") << QPoint(10, 45) << QPoint(50, 20) << 1;
    QTest::newRow("screen at 200 %") << QPoint(10, 20) << QPoint(50, 45) << 2;
}

void TestFrmCatch::dragPicksThePixelsUnderIt()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, scale);
    const QImage snapshot = NumberedPicture(120 * scale, 80 * scale);
    TFrmCatch catcher(snapshot, QRect(0, 0, 120, 80));
    catcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catcher));
    QTest::mousePress(&catcher, Qt::LeftButton, {}, from);
    QTest::mouseMove(&catcher, (from + to) / 2);
    QTest::mouseMove(&catcher, to);
    QTest::mouseRelease(&catcher, Qt::LeftButton, {}, to);
    QCOMPARE(catcher.result(), int(QDialog::Accepted));
    // From (10, 20) up to (50, 45), the far edges left out.
    const QRect picked(QPoint(10 * scale, 20 * scale), QSize(40 * scale, 25 * scale));
    QCOMPARE(catcher.NewPng.size(), picked.size());
    QCOMPARE(catcher.NewPng, snapshot.copy(picked));
}

void TestFrmCatch::clickKeepsTheWindowOpen()
{
    TFrmCatch catcher(NumberedPicture(120, 80), QRect(0, 0, 120, 80));
    catcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catcher));
    QTest::mouseClick(&catcher, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(catcher.isVisible());
    QVERIFY(catcher.NewPng.isNull());
    // A row or a column is no picture either.
    QTest::mousePress(&catcher, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(&catcher, Qt::LeftButton, {}, QPoint(60, 30));
    QVERIFY(catcher.isVisible());
    // The next drag still counts.
    QTest::mousePress(&catcher, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(&catcher, Qt::LeftButton, {}, QPoint(40, 35));
    QCOMPARE(catcher.result(), int(QDialog::Accepted));
    QCOMPARE(catcher.NewPng.size(), QSize(10, 5));
}

void TestFrmCatch::cancelling_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Escape") << true;
    QTest::newRow("right button") << false;
}

void TestFrmCatch::cancelling()
{
    QFETCH(bool, byKey);
    TFrmCatch catcher(NumberedPicture(120, 80), QRect(0, 0, 120, 80));
    catcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&catcher));
    QTest::mousePress(&catcher, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&catcher, QPoint(40, 40));
    if (byKey) {
        QTest::keyClick(&catcher, Qt::Key_Escape);
    } else {
        QTest::mousePress(&catcher, Qt::RightButton, {}, QPoint(40, 40));
        QTest::mouseRelease(&catcher, Qt::RightButton, {}, QPoint(40, 40));
    }
    QCOMPARE(catcher.result(), int(QDialog::Rejected));
    QVERIFY(!catcher.isVisible());
    QVERIFY(catcher.NewPng.isNull());
}

QTEST_MAIN(TestFrmCatch)
#include "tst_frmcatch.moc"
