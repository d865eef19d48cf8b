// The picture search: copies of a picture that were resized, recompressed, converted or turned
// by their orientation tag are grouped with it and a different picture is not; the fingerprint
// index finds what comparing every pair finds; groups do not chain; a rescan takes every
// fingerprint from the cache.
#include "FixtureTree.h"
#include "search/PictureGroups.h"
#include "search/PictureIndex.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"

#include <algorithm>
#include <bit>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <set>

namespace {

// A picture with shapes and a gradient; `variant` draws a different scene of the same colours.
QImage Scene(int variant)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, variant == 0 ? 800 : 0, 600);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        const int x = variant == 0 ? 60 + i * 100 : 700 - i * 90;
        const int y = variant == 0 ? 100 + (i % 3) * 130 : 420 - (i % 4) * 90;
        painter.setBrush(QColor(200 - i * 20, 60 + i * 25, 90));
        painter.drawEllipse(QPoint(x, y), 40 + i * 6, 30 + i * 4);
    }
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(variant == 0 ? QRect(300, 380, 260, 160) : QRect(80, 60, 200, 260));
    return image;
}

// A picture of one colour and nothing else.
QImage Even(const QColor& colour)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot encode a fixture picture");
    return bytes;
}

// A JPEG with an EXIF segment whose orientation tag is `orientation` (6: shown a quarter turn
// to the right of how it is stored).
QByteArray WithOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);             // little endian, first directory at 8
    tiff += QByteArray("\x01\0", 2);                   // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // orientation, a short, one of it
    tiff += char(orientation & 0xff);
    tiff += char(orientation >> 8);
    tiff += QByteArray(2, '\0'); // the value's padding
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xff);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

struct TFound
{
    QStringList Groups; // each group's sorted base names joined by ","
    QMap<QString, QSize> Sizes;
};

TFound Search(TSearchHolper& holper, const QString& root, int similarity)
{
    TFound found;
    TMessageLog log;
    holper.SetSimilarity(similarity);
    if (holper.FindDuplicateFiles(&log, dtSimilarImage, {root}, {}, {}, {}, 1, -1) != 0)
        return found;
    if (!QTest::qWaitFor(
            [&log] { return !log.Entries.isEmpty() && log.Entries.last().WParam == psSearchDone; },
            60000) ||
        !holper.WaitForIdle(5000))
        return found;
    for (const TDuplicateGroup& group : *holper.DuplicateResult()) {
        QStringList names;
        for (const PDuplicateFile file : group) {
            names.append(file->BaseName());
            found.Sizes[file->BaseName()] =
                QSize(int(file->PictureWidth()), int(file->PictureHeight()));
        }
        names.sort();
        found.Groups.append(names.join(QLatin1Char(',')));
    }
    found.Groups.sort();
    return found;
}

// Hashes in clusters: a few centres, each with neighbours a few bits away.
std::vector<quint64> ClusteredHashes(quint32 seed, size_t count)
{
    QRandomGenerator random(seed);
    std::vector<quint64> hashes;
    quint64 centre = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i % 8 == 0)
            centre = random.generate64();
        quint64 hash = centre;
        const int flips = int(random.bounded(12));
        for (int f = 0; f < flips; ++f)
            hash ^= quint64(1) << random.bounded(64);
        hashes.push_back(hash);
    }
    return hashes;
}

} // namespace

class TestSimilarPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alteredCopiesJoinTheOriginal_data();
    void alteredCopiesJoinTheOriginal();
    void indexFindsWhatEveryPairFinds_data();
    void indexFindsWhatEveryPairFinds();
    void groupsDoNotChain();
    void groupsDependOnlyOnTheFingerprints();
    void rescanTakesFingerprintsFromTheCache();
};

void TestSimilarPictures::alteredCopiesJoinTheOriginal_data()
{
    QTest::addColumn<QImage>("original");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QImage>("other");
    const QImage scene = Scene(0);
    QTest::newRow("resized to half")
        << scene
        << Encoded(scene.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "jpeg",
                   90)
        << "jpg" << Scene(1);
    QTest::newRow("recompressed") << scene << Encoded(scene, "jpeg", 40) << "jpg" << Scene(1);
    QTest::newRow("converted") << scene << Encoded(scene, "png") << "png" << Scene(1);
    // Stored a quarter turn to the left; the tag turns it back when shown.
    QTest::newRow("turned by its tag")
        << scene
        << WithOrientation(Encoded(scene.transformed(QTransform().rotate(-90)), "jpeg", 90), 6)
        << "jpg" << Scene(1);
    // Pictures of one even colour: their encoders' noise is all their frequencies hold, so
    // the dark one must find its copies and still stay apart from a light one.
    const QImage dark = Even(QColor(38, 31, 48));
    const QImage light = Even(QColor(119, 118, 123));
    QTest::newRow("even, recompressed") << dark << Encoded(dark, "jpeg", 40) << "jpg" << light;
    QTest::newRow("even, resized to half")
        << dark
        << Encoded(dark.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "jpeg",
                   90)
        << "jpg" << light;
    QTest::newRow("even, converted") << light << Encoded(light, "png") << "png" << dark;
}

void TestSimilarPictures::alteredCopiesJoinTheOriginal()
{
    QFETCH(QImage, original);
    QFETCH(QByteArray, copy);
    QFETCH(QString, suffix);
    QFETCH(QImage, other);
    TFixtureTree tree;
    tree.Write("original.jpg", Encoded(original, "jpeg", 90));
    tree.Write("copy." + suffix, copy);
    tree.Write("other.jpg", Encoded(other, "jpeg", 90));
    tree.Write("notes.jpg", "not a picture at all");
    TSearchHolper holper;
    const TFound found = Search(holper, tree.Root(), kSimilarityNormal);
    QCOMPARE(found.Groups, QStringList{"copy." + suffix + ",original.jpg"});
    QCOMPARE(found.Sizes.value("original.jpg"), QSize(800, 600));
    // The size is the one shown, after the tag's turn.
    const QSize copySize = found.Sizes.value("copy." + suffix);
    QVERIFY(copySize == QSize(800, 600) || copySize == QSize(400, 300));
    QCOMPARE(holper.Counters()->PicturesDecoded.load(), qint64(3));
    QCOMPARE(holper.Counters()->PicturesUndecodable.load(), qint64(1));
    // A picture that cannot be decoded is not a file the search failed to read.
    QVERIFY(holper.Skipped()->IsEmpty());
}

void TestSimilarPictures::indexFindsWhatEveryPairFinds_data()
{
    QTest::addColumn<int>("radius");
    for (const int radius : {0, 1, 4, 10, 18, 32, 64})
        QTest::addRow("radius %d", radius) << radius;
}

void TestSimilarPictures::indexFindsWhatEveryPairFinds()
{
    QFETCH(int, radius);
    const std::vector<quint64> hashes = ClusteredHashes(7, 600);
    TPictureIndex index;
    for (size_t i = 0; i < hashes.size(); ++i)
        index.Add(hashes[i], quint32(i));
    QRandomGenerator random(11);
    for (int query = 0; query < 60; ++query) {
        const quint64 probe = query % 2 ? random.generate64() : hashes[size_t(query) * 9];
        std::set<quint32> expected;
        for (size_t i = 0; i < hashes.size(); ++i) {
            if (std::popcount(hashes[i] ^ probe) <= radius)
                expected.insert(quint32(i));
        }
        std::set<quint32> near;
        index.Near(probe, radius, [&](quint32 id, int distance) {
            QCOMPARE(distance, std::popcount(hashes[id] ^ probe));
            QVERIFY(near.insert(id).second);
        });
        QCOMPARE(near, expected);
    }
}

void TestSimilarPictures::groupsDoNotChain()
{
    // a - b - c - d, each step 6 bits; a and d are 18 bits apart. e equals c.
    const quint64 a = 0;
    const quint64 b = 0x3full;
    const quint64 c = 0xfffull;
    const quint64 d = 0x3ffffull;
    const std::vector<quint64> hashes{a, b, c, d, c};
    const auto groups = GroupFingerprints(hashes, 6);
    std::vector<bool> seen(hashes.size(), false);
    for (const std::vector<quint32>& group : groups) {
        QVERIFY(group.size() >= 2);
        // Some member is within reach of all others: no group spans a chain.
        const bool centred = std::any_of(group.begin(), group.end(), [&](quint32 seed) {
            return std::all_of(group.begin(), group.end(), [&](quint32 member) {
                return std::popcount(hashes[seed] ^ hashes[member]) <= 6;
            });
        });
        QVERIFY(centred);
        for (const quint32 member : group) {
            QVERIFY(!seen[member]);
            seen[member] = true;
        }
    }
    // b and c (twice) each have four pictures near them; b, the lower fingerprint, is the seed
    // and takes a, c and e, which stay together; d is left alone.
    QCOMPARE(groups.size(), size_t(1));
    std::vector<quint32> members = groups.front();
    std::sort(members.begin(), members.end());
    QCOMPARE(members, (std::vector<quint32>{0, 1, 2, 4}));
}

void TestSimilarPictures::groupsDependOnlyOnTheFingerprints()
{
    const std::vector<quint64> hashes = ClusteredHashes(3, 400);
    auto asSets = [](const std::vector<quint64>& list) {
        std::set<std::multiset<quint64>> sets;
        for (const std::vector<quint32>& group : GroupFingerprints(list, 10)) {
            std::multiset<quint64> members;
            for (const quint32 member : group)
                members.insert(list[member]);
            sets.insert(members);
        }
        return sets;
    };
    std::vector<quint64> shuffled = hashes;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 123, shuffled.end());
    QCOMPARE(asSets(shuffled), asSets(hashes));
}

void TestSimilarPictures::rescanTakesFingerprintsFromTheCache()
{
    TFixtureTree tree;
    tree.Write("pictures/original.jpg", Encoded(Scene(0), "jpeg", 90));
    tree.Write("pictures/copy.png", Encoded(Scene(0), "png"));
    tree.Write("pictures/other.jpg", Encoded(Scene(1), "jpeg", 90));
    tree.Write("pictures/broken.png", "no picture");
    // Made long enough before the scan for the cache to trust them.
    for (const char* name : {"original.jpg", "copy.png", "other.jpg", "broken.png"})
        SetTimes(tree.Path(QStringLiteral("pictures/") + QLatin1String(name)), 1600000000,
                 1600000000);
    QTest::qWait(2100); // the status change times must lie two seconds back too
    TSearchHolper holper;
    holper.SetDigestCachePath(tree.Path("cache/digests.sqlite"));
    const TFound first = Search(holper, tree.Path("pictures"), kSimilarityNormal);
    QCOMPARE(first.Groups, QStringList{"copy.png,original.jpg"});
    QCOMPARE(holper.Counters()->PicturesFromCache.load(), qint64(0));
    const TFound second = Search(holper, tree.Path("pictures"), kSimilarityNormal);
    QCOMPARE(second.Groups, first.Groups);
    QCOMPARE(second.Sizes, first.Sizes);
    QCOMPARE(holper.Counters()->PicturesDecoded.load(), qint64(3));
    QCOMPARE(holper.Counters()->PicturesFromCache.load(), qint64(3));
    QCOMPARE(holper.Counters()->PicturesUndecodable.load(), qint64(1));
}

QTEST_GUILESS_MAIN(TestSimilarPictures)
#include "tst_similarpictures.moc"
