// The minimum and maximum labels are padded so the two spinners line up.
#include "ribbon/SpinnerLabels.h"

#include <QtTest>

namespace {

// A font where a space is `space` pixels wide, s 6 and every other character 8.
TTextWidth FakeFont(int space)
{
    // Widths are plain sums, so a label's width is easy to work out by hand: "Min:" is 32 and
    // "Maximum:" is 64.
    return [space](const QString& text) {
        int width = 0;
        for (const QChar c : text)
            width += c == u' ' ? space : c == u's' ? 6 : 8;
        return width;
    };
}

} // namespace

class TestSpinnerLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padding_data();
    void padding();
};

// The narrower label gets spaces appended until it is at least as wide as the other; the wider one
// is never changed.
void TestSpinnerLabels::padding_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("space");
    QTest::addColumn<QString>("paddedMinimum");
    QTest::addColumn<QString>("paddedMaximum");

    QTest::newRow("same width") << "Minimum:"
                                << "Maximum:" << 3 << "Minimum:"
                                << "Maximum:";
    // 32 pixels short: eleven spaces of 3 reach 65, ten would leave it at 62.
    QTest::newRow("minimum shorter") << "Min:"
                                     << "Maximum:" << 3 << "Min:           "
                                     << "Maximum:";
    // The same gap with the roles swapped: eleven spaces go on the maximum.
    QTest::newRow("maximum shorter") << "Minimum:"
                                     << "Max:" << 3 << "Minimum:"
                                     << "Max:           ";
    // "Abc" is 24 wide and "Abcs" is 30; a gap of 6 is left alone, while the next row's gap of 8
    // is padded.
    QTest::newRow("differing by the letter s is left") << "Abc"
                                                       << "Abcs" << 3 << "Abc"
                                                       << "Abcs";
    // A gap of 8 needs three spaces of 3 (33 wide), since two would reach only 30.
    QTest::newRow("differing by more is padded") << "Abc"
                                                 << "Abcd" << 3 << "Abc   "
                                                 << "Abcd";
    // One space of 20 makes the label 44, above 32; going past is accepted rather than staying
    // short.
    QTest::newRow("a wide space may overshoot") << "Abc"
                                                << "Abcd" << 20 << "Abc "
                                                << "Abcd";
    // Spaces of width 0 can never close the gap, so both labels come back unchanged.
    QTest::newRow("a space without width gives up") << "Min:"
                                                    << "Maximum:" << 0 << "Min:"
                                                    << "Maximum:";
}

void TestSpinnerLabels::padding()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(int, space);
    QFETCH(QString, paddedMinimum);
    QFETCH(QString, paddedMaximum);

    // The fake font is passed as the width function, so each row sets the width of a space.
    const QPair<QString, QString> labels = PaddedSpinnerLabels(minimum, maximum, FakeFont(space));
    QCOMPARE(labels.first, paddedMinimum);
    QCOMPARE(labels.second, paddedMaximum);
}

QTEST_GUILESS_MAIN(TestSpinnerLabels)
#include "tst_spinnerlabels.moc"
