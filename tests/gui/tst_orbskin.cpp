// Skin pictures: the scaling step chosen, where each step's frames lie, the stored form
// decoded (and refused when damaged), nine-part drawing and the built-in pictures.
#include "ui/BuiltInSkins.h"
#include "ui/OrbSkinData.h"
#include "ui/OrbSkinManager.h"

#include <QPainter>
#include <QtEndian>
#include <QtTest>

// Lets TOrbUIDPI serve as a QTest column type for the expected step.
Q_DECLARE_METATYPE(TOrbUIDPI)

namespace {

// The same 100, 150 and 200 % steps lay out the built-in close button strip. SkinRect gives the
// same 150 % rectangle for it at a factor of 1.5.
const TOrbUIDPISet kThreeSteps{dpi100, dpi150, dpi200};

// The stored form of a picture stream: its size, little-endian, then zlib.
QByteArray Stored(const QByteArray& stream, quint32 claimedSize)
{
    // qCompress prefixes a four-byte big-endian length. Dropping it leaves the zlib stream, and
    // the claimed size in front can differ from the real one to build damaged input.
    QByteArray compressed = qCompress(stream).mid(4); // without Qt's big-endian size
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(claimedSize, size.data());
    return size + compressed;
}

// A bitmap file of `width` x `height` pixels, 32 bits, all of `pixel` (B, G, R, A in memory).
QByteArray BitmapFile(qint32 width, qint32 height, quint16 bits, quint32 pixel)
{
    QByteArray pixels;
    // The count is taken in 64 bits. Each pixel contributes bits / 8 of its little-endian bytes:
    // all four at 32 bits, B, G and R at 24.
    for (qint64 i = 0; i < qint64(width) * std::abs(height); ++i) {
        char bytes[4];
        qToLittleEndian<quint32>(pixel, bytes);
        pixels.append(bytes, bits / 8);
    }
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill leaves
    // compression at 0. A negative height means top-down rows. For example, BitmapFile(2, -2, 32,
    // p) holds 16 pixel bytes in a 70-byte file.
    QByteArray file(54, '\0');
    char* d = file.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + pixels.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(bits, d + 28);
    return file + pixels;
}

} // namespace

class TestOrbSkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepChoice_data();
    void stepChoice();
    void rowsOfAMultiScaleStrip();
    void damagedDataGivesNoPicture_data();
    void damagedDataGivesNoPicture();
    void bottomUpRowsAreTurned();
    void ninePartsKeepCornersAndStretchTheRest();
    void builtInPicturesDecodeAndDraw();
    void managerBookkeeping();
};

void TestOrbSkin::stepChoice_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<TOrbUIDPI>("expected");
    const QList<int> three{dpi100, dpi150, dpi200};
    // Per these rows, 1.3 and 1.6 both give dpi150, and 2.0 gives dpi200. A set holding only
    // dpi200 still yields dpi100 at 2.0. A set without dpi100 gives dpi150 at 1.0.
    QTest::newRow("1.3: next step up in the set") << three << 1.3 << dpi150;
    QTest::newRow("1.6: the step below") << three << 1.6 << dpi150;
    QTest::newRow("2.6: largest of the set") << three << 2.6 << dpi200;
    QTest::newRow("exactly 2.0") << three << 2.0 << dpi200;
    QTest::newRow("below 1.0") << three << 0.8 << dpi100;
    QTest::newRow("one step only") << QList<int>{dpi200} << 2.0 << dpi100;
    QTest::newRow("no 1.0 in the set") << QList<int>{dpi150, dpi300} << 1.0 << dpi150;
    QTest::newRow("4.0 and above") << QList<int>{dpi100, dpi400} << 5.0 << dpi400;
}

void TestOrbSkin::stepChoice()
{
    QFETCH(QList<int>, steps);
    QFETCH(qreal, factor);
    QFETCH(TOrbUIDPI, expected);
    TOrbUIDPISet set;
    // Steps are kept as ints in the rows and turned back into TOrbUIDPI here.
    for (const int step : steps)
        set.Add(TOrbUIDPI(step));
    QCOMPARE(GetUseDPI(set, factor), expected);
}

void TestOrbSkin::rowsOfAMultiScaleStrip()
{
    // The rows lie side by side, each holding three frames scaled by its step. 3 × 46 = 138 wide
    // at x 0; 3 × 69 = 207 wide and 45 tall at x 138; 3 × 92 = 276 wide and 60 tall at x 138 + 207
    // = 345.
    QCOMPARE(SkinRowRect(kThreeSteps, dpi100, 46, 30, 3), QRect(0, 0, 138, 30));
    QCOMPARE(SkinRowRect(kThreeSteps, dpi150, 46, 30, 3), QRect(138, 0, 207, 45));
    QCOMPARE(SkinRowRect(kThreeSteps, dpi200, 46, 30, 3), QRect(345, 0, 276, 60));
}

void TestOrbSkin::damagedDataGivesNoPicture_data()
{
    QTest::addColumn<QByteArray>("stored");
    // Each damaged row starts from this valid 2 x 2 picture or one like it. The rows differ in the
    // claimed size, the stream, the bit depth, the pixel data cut by three bytes, or the width at
    // offset 18.
    const QByteArray good = BitmapFile(2, -2, 32, 0x80112233);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("size only") << QByteArray("\x10\0\0\0", 4);
    QTest::newRow("size says more") << Stored(good, quint32(good.size() + 1));
    QTest::newRow("size says less") << Stored(good, quint32(good.size() - 1));
    QTest::newRow("size beyond any picture") << Stored(good, 0xFFFFFFF0u);
    QTest::newRow("not zlib") << QByteArray("\x36\0\0\0garbage that is no zlib stream", 35);
    QTest::newRow("not a bitmap") << Stored(QByteArray(80, 'x'), 80);
    const QByteArray rgb = BitmapFile(2, -2, 24, 0x112233);
    QTest::newRow("24 bits") << Stored(rgb, quint32(rgb.size()));
    QByteArray cut = good;
    cut.chop(3);
    QTest::newRow("rows cut short") << Stored(cut, quint32(cut.size()));
    QByteArray wide = good;
    qToLittleEndian<qint32>(70000, wide.data() + 18);
    QTest::newRow("width out of reach") << Stored(wide, quint32(wide.size()));
}

void TestOrbSkin::damagedDataGivesNoPicture()
{
    QFETCH(QByteArray, stored);
    QVERIFY(DecodeSkinBitmap(stored).isNull());
}

void TestOrbSkin::bottomUpRowsAreTurned()
{
    // Two rows, the first stored one blue: bottom-up, it is the bottom row of the picture.
    QByteArray file = BitmapFile(1, 2, 32, 0);
    // The first stored pixel is written little-endian, and the decoded QRgb is expected to equal
    // the same 32-bit value.
    qToLittleEndian<quint32>(0xFF0000FFu, file.data() + 54);
    const QImage upright = DecodeSkinBitmap(Stored(file, quint32(file.size())));
    QCOMPARE(upright.size(), QSize(1, 2));
    QCOMPARE(upright.pixel(0, 1), 0xFF0000FFu);
    QCOMPARE(upright.pixel(0, 0), 0u);
    // Offset 22 holds the height, and -2 turns the same rows top-down.
    qToLittleEndian<qint32>(-2, file.data() + 22);
    const QImage topDown = DecodeSkinBitmap(Stored(file, quint32(file.size())));
    QCOMPARE(topDown.pixel(0, 0), 0xFF0000FFu);
}

void TestOrbSkin::ninePartsKeepCornersAndStretchTheRest()
{
    // A 46 x 30 frame with the centre 10..36 x 8..22 drawn into 100 x 50 at (100, 50).
    const auto parts = NinePartRects(QSize(46, 30), {10, 8, 36, 22}, QRect(100, 50, 100, 50));
    QCOMPARE(parts[0].first, QRect(0, 0, 10, 8));
    QCOMPARE(parts[0].second, QRect(100, 50, 10, 8));
    // The centre keeps its 26 x 14 source and stretches to 100 - 10 - 10 by 50 - 8 - 8, which is
    // 80 x 34. The edges stretch along one axis only: parts[1] in width, parts[3] in height.
    QCOMPARE(parts[4].first, QRect(10, 8, 26, 14));
    QCOMPARE(parts[4].second, QRect(110, 58, 80, 34));
    QCOMPARE(parts[8].first, QRect(36, 22, 10, 8));
    QCOMPARE(parts[8].second, QRect(190, 92, 10, 8)); // ends at the target's corner
    QCOMPARE(parts[1].second, QRect(110, 50, 80, 8));
    QCOMPARE(parts[3].second, QRect(100, 58, 10, 34));
    QVERIFY(IsNinePartSplit({10, 8, 36, 22}));
    // Equal left and right (10 and 10) is no nine-part split, yet HasSplit still counts it as a
    // split; an empty split has none.
    QVERIFY(!IsNinePartSplit({10, 8, 10, 22}));
    QVERIFY(HasSplit({10, 8, 10, 22}));
    QVERIFY(!HasSplit({}));
}

void TestOrbSkin::builtInPicturesDecodeAndDraw()
{
    TOrbSkinManager manager;
    AddBuiltInSkins(manager);
    const QImage& close = manager.SkinBitmap(bsCloseButton);
    // 621 = 138 + 207 + 276, the three rows' widths, and 60 is the 200 % row's height.
    QCOMPARE(close.size(), QSize(621, 60));
    QCOMPARE(manager.SkinBitmap(bsLogo).size(), QSize(72, 32));
    // Top-aligned rows: under the 100 % row there is nothing; the hover frame is red.
    QCOMPARE(qAlpha(close.pixel(50, 45)), 0);
    const QRgb hover = close.pixel(46 + 2, 2);
    QVERIFY2(qRed(hover) > 200 && qGreen(hover) < 60 && qAlpha(hover) == 255,
             qPrintable(QString::number(hover, 16)));

    // At 150 % the 69 x 45 hover frame lands pixel for pixel.
    manager.Dfactor = 1.5;
    // At 1.5 the 150 % row is chosen, and frame 1 starts at 138 + 69. Drawing it into a 69 x 45
    // canvas copies it unscaled.
    QCOMPARE(manager.SkinRect(bsCloseButton), QRect(138, 0, 207, 45));
    QCOMPARE(manager.FrameSize(bsCloseButton), QSize(69, 45));
    QImage canvas(69, 45, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        manager.DrawSkin(painter, bsCloseButton, 1, canvas.rect());
    }
    QCOMPARE(canvas.pixel(2, 2), close.pixel(138 + 69 + 2, 2));
}

void TestOrbSkin::managerBookkeeping()
{
    QVERIFY(!TOrbSkinManager::DefaultManager());
    {
        TOrbSkinManager first;
        TOrbSkinManager second;
        // The first manager built becomes the default, even while a second one exists. Once both
        // are destroyed there is none again.
        QCOMPARE(TOrbSkinManager::DefaultManager(), &first);
        QVERIFY(!first.ValidSkinIndex(0));
        first.AddSkin({});
        // An unnamed skin at index 0 gets the generated name "SkinItem-1". Valid indices run from
        // 0 to count - 1.
        QCOMPARE(first.Skin(0).Name, QStringLiteral("SkinItem-1"));
        QVERIFY(first.ValidSkinIndex(0));
        QVERIFY(!first.ValidSkinIndex(-1));
        QVERIFY(!first.ValidSkinIndex(1));

        // A picture supplied on fetch; a pending draw rectangle is given once.
        first.OnGetSkinBmp = [](TOrbSkinManager&, int, QImage& bitmap) {
            bitmap = QImage(30, 10, QImage::Format_ARGB32);
        };
        QCOMPARE(first.SkinBitmap(0).size(), QSize(30, 10));
        first.Skins[0].DrawRect = QRect(1, 2, 3, 4);
        // The pending DrawRect is returned once. The next call falls back to the whole 30 x 10
        // bitmap supplied by OnGetSkinBmp.
        QCOMPARE(first.SkinRect(0), QRect(1, 2, 3, 4));
        QCOMPARE(first.SkinRect(0), QRect(0, 0, 30, 10));
    }
    QVERIFY(!TOrbSkinManager::DefaultManager());
}

QTEST_MAIN(TestOrbSkin)
#include "tst_orbskin.moc"
