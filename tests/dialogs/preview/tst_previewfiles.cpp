// The preview pane's file readers: the text test and text decoding, the pictures zip-based
// documents carry, the desktop's thumbnail cache names, media tags and a video's still frame.
#include "BackupFixture.h"
#include "dialogs/preview/MediaInfo.h"
#include "dialogs/preview/PackageThumbnail.h"
#include "dialogs/preview/TextFileTest.h"
#include "dialogs/preview/ThumbnailCache.h"
#include "dialogs/preview/VideoFrame.h"
#include "FixtureTree.h"
#include "MediaFixture.h"

#include <chrono>
#include <future>
#include <QCryptographicHash>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <unistd.h>

namespace {

using TZipItems = QList<QPair<QByteArray, QByteArray>>;

// The PNG signature followed by a tag. The rows compare raw bytes, so no decodable picture is
// needed.
const QByteArray kPng = "\x89PNG\r\n\x1a\n-picture-";

// Builds META-INF/container.xml pointing at the given package document path.
QByteArray Container(const QByteArray& packagePath)
{
    return "<?xml version=\"1.0\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
           "<rootfiles><rootfile full-path=\"" +
           packagePath +
           "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
}

// A package document with a prefixed namespace, to show that names match by their local part.
QByteArray Package(const QByteArray& metadata, const QByteArray& manifest)
{
    // The metadata always starts with a dc:title, followed by the caller's metadata and manifest
    // items.
    return "<?xml version=\"1.0\"?>\n<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"3.0\">"
           "<opf:metadata><dc:title>Book</dc:title>" +
           metadata + "</opf:metadata><opf:manifest>" + manifest + "</opf:manifest></opf:package>";
}

} // namespace

class TestPreviewFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void IsTextFileDecides_data();
    void IsTextFileDecides();
    void IsTextFileFailsOnUnreadableFiles();
    void ReadPreviewTextDecodes_data();
    void ReadPreviewTextDecodes();
    void ReadPreviewTextFailsOnMissingFile();
    void ReadPackageThumbnailFindsPicture_data();
    void ReadPackageThumbnailFindsPicture();
    void ThumbnailUriEncodesPath();
    void ThumbnailCacheFilesLargestFirst();
    void ThumbnailIsCurrentChecksUriAndTime_data();
    void ThumbnailIsCurrentChecksUriAndTime();
    void ReadMediaInfoReadsWaveTags();
    void ReadMediaInfoFailsOnNonMedia();
    void MediaReadersStayOffTheNetwork();
    void ReadVideoFrameFitsSize_data();
    void ReadVideoFrameFitsSize();
    void ReadVideoFrameFailsOnNonVideo();
};

// IsTextFile needs at least 4 bytes, and a known byte-order mark makes a file text whatever
// follows. Otherwise the bytes from offset 4 up to offset 256 must be ASCII text. Zero bytes are
// allowed there, while other controls and non-ASCII bytes are not.
void TestPreviewFiles::IsTextFileDecides_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("text");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("3 bytes") << QByteArray("abc") << false;
    QTest::newRow("4 bytes") << QByteArray("abcd") << true;
    QTest::newRow("ASCII") << QByteArray("line one\r\n\tline two\n") << true;
    QTest::newRow("zero bytes") << QByteArray("abcd\0\0efg", 9) << true;
    QTest::newRow("UTF-8 mark, binary after")
        << QByteArray("\xEF\xBB\xBF\x01\x02\xFF\xFE\x80", 8) << true;
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEh\0i\0\xE4\0", 8) << true;
    // The GB 18030 byte-order mark counts as a mark too.
    QTest::newRow("GB 18030 mark") << QByteArray("\x84\x31\x95\x33\x81\x30", 6) << true;
    QTest::newRow("mark only, 4 bytes") << QByteArray("\xEF\xBB\xBF\x80", 4) << true;
    QTest::newRow("binary in first 4 bytes") << QByteArray("\x01\x02\x03\x04text", 8) << true;
    // The \x01 at offset 9 lies inside the checked range.
    QTest::newRow("binary after offset 4") << QByteArray("text and \x01 more") << false;
    QTest::newRow("UTF-8 umlaut, no mark") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                         "e")
                                           << false;
    // The \x01 sits at offset 256, just past the checked bytes.
    QTest::newRow("binary after 256 bytes") << QByteArray(256, 'a') + '\x01' << true;
}

void TestPreviewFiles::IsTextFileDecides()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, text);
    const TFixtureTree tree;
    QCOMPARE(IsTextFile(tree.Write("file", content)), text);
}

// A missing file, a folder and an unreadable file all count as not text. The last case is skipped
// for root, whom permissions do not stop.
void TestPreviewFiles::IsTextFileFailsOnUnreadableFiles()
{
    const TFixtureTree tree;
    QVERIFY(!IsTextFile(tree.Path("missing.txt")));
    QVERIFY(!IsTextFile(tree.MakeFolder("folder")));
    if (geteuid() == 0)
        QSKIP("root reads files whatever their permissions");
    const QString locked = tree.Write("locked.txt", "plain text");
    QVERIFY(QFile::setPermissions(locked, {}));
    QVERIFY(!IsTextFile(locked));
    QVERIFY(!ReadPreviewText(locked).ok);
}

// Rows give the file bytes, the byte limit, the text expected and whether reading stopped early. A
// marked file decodes by its mark. Without a mark the file decodes as UTF-8 when valid and as
// Latin-1 otherwise.
void TestPreviewFiles::ReadPreviewTextDecodes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("truncated");
    const QString umlauts = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                              "e \xC3\xA4\xC3\xB6");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "Gr\xC3\xBC\xC3\x9F"
                                              "e \xC3\xA4\xC3\xB6")
                                << kPreviewTextLimit << umlauts << false;
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEG\0r\0\xFC\0", 8) << kPreviewTextLimit
                                    << QString::fromUtf8("Gr\xC3\xBC") << false;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\0G\0r\0\xFC", 8) << kPreviewTextLimit
                                    << QString::fromUtf8("Gr\xC3\xBC") << false;
    // FF FE 00 00 is read as UTF-32 LE, not as UTF-16 followed by a zero character.
    QTest::newRow("UTF-32 LE mark")
        << QByteArray("\xFF\xFE\0\0x\0\0\0", 8) << kPreviewTextLimit << QString("x") << false;
    QTest::newRow("UTF-8 without mark") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                      "e \xC3\xA4\xC3\xB6")
                                        << kPreviewTextLimit << umlauts << false;
    QTest::newRow("Latin-1") << QByteArray("Gr\xFC\xDF"
                                           "e")
                             << kPreviewTextLimit
                             << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                  "e")
                             << false;
    // A lone lead byte at the end makes the file invalid UTF-8, so the whole file falls to Latin-1
    // and \xC3 becomes Ã.
    QTest::newRow("UTF-8 cut at the end of the file")
        << QByteArray("ab\xC3") << kPreviewTextLimit << QString::fromUtf8("ab\xC3\x83") << false;
    // A limit of 4 stops inside the three-byte euro sign. The partial character is dropped rather
    // than decoded as Latin-1, which leaves "ab".
    QTest::newRow("limit cuts UTF-8 character") << QByteArray("ab\xE2\x82\xAC"
                                                              "cd")
                                                << qint64(4) << QString("ab") << true;
    // The 3-byte mark counts toward the limit. Six bytes leave "ab" plus the first byte of ä, and
    // that byte is dropped.
    QTest::newRow("limit cuts marked UTF-8 character") << QByteArray("\xEF\xBB\xBF"
                                                                     "ab\xC3\xA4")
                                                       << qint64(6) << QString("ab") << true;
    // Limit 5 leaves "G" and one byte of "r" after the 2-byte mark.
    QTest::newRow("limit cuts UTF-16 character")
        << QByteArray("\xFF\xFEG\0r\0", 6) << qint64(5) << QString("G") << true;
    QTest::newRow("limit on a character boundary")
        << QByteArray("abc\xC3\xA4xyz") << qint64(5) << QString::fromUtf8("abc\xC3\xA4") << true;
    // Reading exactly to the end of the file is not a truncation.
    QTest::newRow("file as long as the limit")
        << QByteArray("abcde") << qint64(5) << QString("abcde") << false;
    QTest::newRow("empty") << QByteArray() << kPreviewTextLimit << QString() << false;
}

void TestPreviewFiles::ReadPreviewTextDecodes()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, limit);
    QFETCH(QString, text);
    QFETCH(bool, truncated);
    const TFixtureTree tree;
    const TPreviewText preview = ReadPreviewText(tree.Write("file.txt", content), limit);
    QVERIFY(preview.ok);
    QCOMPARE(preview.text, text);
    QCOMPARE(preview.truncated, truncated);
}

void TestPreviewFiles::ReadPreviewTextFailsOnMissingFile()
{
    const TFixtureTree tree;
    const TPreviewText preview = ReadPreviewText(tree.Path("missing.txt"));
    QVERIFY(!preview.ok);
    QVERIFY(preview.text.isEmpty());
}

// Each row lists zip entries, and an empty list stands for a file that only starts like a zip.
// maxBytes caps both the picture and the package document read, and picture is the expected
// result, empty when none. Manifest hrefs are percent-decoded and resolved against the package
// folder, as the %20 in the EPUB 3 row shows.
void TestPreviewFiles::ReadPackageThumbnailFindsPicture_data()
{
    QTest::addColumn<TZipItems>("items"); // none: a file that is no zip
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("picture");
    const qint64 anySize = 1024 * 1024;
    QTest::newRow("OpenDocument") << TZipItems{{"mimetype",
                                                "application/vnd.oasis.opendocument.text"},
                                               {"content.xml", "<office:document-content/>"},
                                               {"Thumbnails/thumbnail.png", kPng}}
                                  << anySize << kPng;
    // A thumbnail exactly maxBytes long is still returned.
    QTest::newRow("OpenDocument thumbnail at the size limit")
        << TZipItems{{"Thumbnails/thumbnail.png", kPng}} << qint64(kPng.size()) << kPng;
    QTest::newRow("OpenDocument thumbnail over the size limit")
        << TZipItems{{"Thumbnails/thumbnail.png", kPng}} << qint64(kPng.size() - 1) << QByteArray();
    // The package folder's name is a plain path: its "%41" stays as it is.
    QTest::newRow("EPUB 3 cover-image")
        << TZipItems{{"mimetype", "application/epub+zip"},
                     {"META-INF/container.xml", Container("OEBPS%41/text/book.opf")},
                     {"OEBPS%41/text/book.opf",
                      Package("", "<opf:item id=\"page\" href=\"page.xhtml\" "
                                  "media-type=\"application/xhtml+xml\"/>"
                                  "<opf:item id=\"img\" href=\"./../images/cover%20art.png\" "
                                  "media-type=\"image/png\" properties=\"svg cover-image\"/>")},
                     {"OEBPS%41/images/cover art.png", kPng}}
        << anySize << kPng;
    // EPUB 2 names the cover through a meta element whose content is a manifest id. The other
    // image listed first is not taken.
    QTest::newRow("EPUB 2 meta cover")
        << TZipItems{{"META-INF/container.xml", Container("content.opf")},
                     {"content.opf",
                      Package(
                          "<opf:meta name=\"cover\" content=\"cover-id\"/>",
                          "<opf:item id=\"other\" href=\"other.jpg\" media-type=\"image/jpeg\"/>"
                          "<opf:item id=\"cover-id\" href=\"pictures/cover.jpg\" "
                          "media-type=\"image/jpeg\"/>")},
                     {"other.jpg", "other"},
                     {"pictures/cover.jpg", "jpeg-cover"}}
        << anySize << QByteArray("jpeg-cover");
    // From OEBPS, ../../ climbs above the zip's root, so the href is refused even though a
    // cover.png exists at the top.
    QTest::newRow("EPUB cover escaping the root")
        << TZipItems{{"META-INF/container.xml", Container("OEBPS/content.opf")},
                     {"OEBPS/content.opf",
                      Package("", "<opf:item id=\"c\" href=\"../../cover.png\" "
                                  "properties=\"cover-image\"/>")},
                     {"cover.png", kPng}}
        << anySize << QByteArray();
    // 2000 spaces of metadata push the package document past maxBytes 1000, so it is not parsed.
    QTest::newRow("EPUB package over the size limit")
        << TZipItems{{"META-INF/container.xml", Container("content.opf")},
                     {"content.opf",
                      Package(QByteArray(2000, ' '), "<opf:item id=\"c\" href=\"c.png\" "
                                                     "properties=\"cover-image\"/>")},
                     {"c.png", kPng}}
        << qint64(1000) << QByteArray();
    QTest::newRow("EPUB without cover")
        << TZipItems{{"META-INF/container.xml", Container("content.opf")},
                     {"content.opf", Package("", "<opf:item id=\"p\" href=\"p.xhtml\"/>")}}
        << anySize << QByteArray();
    // Truncated XML yields no picture rather than a failure.
    QTest::newRow("broken container")
        << TZipItems{{"META-INF/container.xml", "<container><rootfiles><rootf"}} << anySize
        << QByteArray();
    QTest::newRow("plain zip") << TZipItems{{"readme.txt", "hello"}} << anySize << QByteArray();
    QTest::newRow("no zip") << TZipItems{} << anySize << QByteArray();
}

void TestPreviewFiles::ReadPackageThumbnailFindsPicture()
{
    QFETCH(TZipItems, items);
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, picture);
    const TFixtureTree tree;
    const QString path = tree.Path("document");
    // An empty list writes a fake zip header instead of a real archive.
    if (items.isEmpty())
        tree.Write("document", "PK\x03\x04 but not really a zip file");
    else
        WriteZip(path, items);
    QCOMPARE(ReadPackageThumbnail(path, maxBytes), picture);
}

void TestPreviewFiles::ThumbnailUriEncodesPath()
{
    const QString path = QString::fromUtf8("/tmp/a b/\xC3\xA4.png");
    const QString uri = "file:///tmp/a%20b/%C3%A4.png";
    QCOMPARE(ThumbnailUri(path), uri);
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex() + ".png");
    const QStringList files = ThumbnailCacheFiles(path);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QCOMPARE(QFileInfo(file).fileName(), name);
}

// Points XDG_CACHE_HOME at the fixture and restores it right after the call, before any check can
// end the test. The size folders come largest first.
void TestPreviewFiles::ThumbnailCacheFilesLargestFirst()
{
    // isNull tells an unset variable from one set to empty, which the restore below depends on.
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    const TFixtureTree tree;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tree.Root()));
    const QStringList files = ThumbnailCacheFiles("/tmp/picture.png");
    if (savedCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", savedCache);
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash("file:///tmp/picture.png", QCryptographicHash::Md5).toHex() +
        ".png");
    const QString root = tree.Root() + "/thumbnails/";
    QCOMPARE(files, QStringList({root + "xx-large/" + name, root + "x-large/" + name,
                                 root + "large/" + name, root + "normal/" + name}));
}

// A thumbnail is current only if its URI is the file's encoded one and its recorded time equals
// the file's modification time as a whole number of seconds.
void TestPreviewFiles::ThumbnailIsCurrentChecksUriAndTime_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("thumbUri"); // "<uri>": the file's own
    QTest::addColumn<QString>("thumbMTime");
    QTest::addColumn<bool>("current");
    QTest::newRow("same URI and time") << "a b.png"
                                       << "<uri>"
                                       << "1600000000" << true;
    QTest::newRow("older time") << "a b.png"
                                << "<uri>"
                                << "1599999999" << false;
    QTest::newRow("time with fraction") << "a b.png"
                                        << "<uri>"
                                        << "1600000000.5" << false;
    QTest::newRow("other file's URI") << "a b.png"
                                      << "file:///tmp/other.png"
                                      << "1600000000" << false;
    QTest::newRow("unencoded URI") << "a b.png"
                                   << "<raw>"
                                   << "1600000000" << false;
    QTest::newRow("missing file") << ""
                                  << "<uri>"
                                  << "1600000000" << false;
}

void TestPreviewFiles::ThumbnailIsCurrentChecksUriAndTime()
{
    QFETCH(QString, fileName);
    QFETCH(QString, thumbUri);
    QFETCH(QString, thumbMTime);
    QFETCH(bool, current);
    const TFixtureTree tree;
    const QString path = fileName.isEmpty() ? tree.Path("missing.png") : tree.Write(fileName, "x");
    // The rows compare against 1600000000, so that is the modification time given here.
    if (!fileName.isEmpty())
        SetTimes(path, 1700000000, 1600000000);
    if (thumbUri == "<uri>")
        thumbUri = ThumbnailUri(path);
    else if (thumbUri == "<raw>")
        thumbUri = "file://" + path;
    QCOMPARE(ThumbnailIsCurrent(path, thumbUri, thumbMTime), current);
}

// The duration must lie within 20 ms of 1000, and the tags come back as title then artist, in that
// order.
void TestPreviewFiles::ReadMediaInfoReadsWaveTags()
{
    const TFixtureTree tree;
    const TMediaInfo info = ReadMediaInfo(tree.Write("silence.wav", SilentWave()));
    QVERIFY(info.ok);
    QVERIFY2(qAbs(info.durationMs - 1000) <= 20, qPrintable(QString::number(info.durationMs)));
    const QList<QPair<QString, QString>> tags{{"title", "Title"}, {"artist", "Artist"}};
    QCOMPARE(info.tags, tags);
}

void TestPreviewFiles::ReadMediaInfoFailsOnNonMedia()
{
    const TFixtureTree tree;
    QVERIFY(!ReadMediaInfo(tree.Path("missing.mp3")).ok);
    // 4096 bytes of 'x' under a .mp3 name; the extension alone does not make a file media.
    QVERIFY(!ReadMediaInfo(tree.Write("text.mp3", QByteArray(4096, 'x'))).ok);
}

// The 96×54 test video is fitted into each box keeping its aspect. 200×60 is limited by height: 60
// × 96/54 = 106.7, rounded to 107. A box 48 wide gives 48 × 54/96 = 27, and 64 gives 36.
void TestPreviewFiles::ReadVideoFrameFitsSize_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::newRow("wide box") << "clip.mp4" << 200 << 60 << 107 << 60;
    QTest::newRow("tall box") << "clip.mp4" << 48 << 200 << 48 << 27;
    QTest::newRow("square box") << "clip.mp4" << 64 << 64 << 64 << 36;
    QTest::newRow("AVI") << "clip.avi" << 64 << 64 << 64 << 36;
}

void TestPreviewFiles::ReadVideoFrameFitsSize()
{
    QFETCH(QString, fileName);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    const TFixtureTree tree;
    const QString path = tree.Path(fileName);
    QVERIFY(WriteTestVideo(path, 96, 54, 20));
    const TVideoFrame frame = ReadVideoFrame(path, width, height);
    QCOMPARE(frame.width, expectedWidth);
    QCOMPARE(frame.height, expectedHeight);
    // Three bytes per pixel, with rows packed and no padding.
    QCOMPARE(frame.rgb.size(), qsizetype(expectedWidth) * expectedHeight * 3);
    // The gradient, not a blank picture.
    QVERIFY(frame.rgb.count(frame.rgb.front()) < frame.rgb.size());
}

// A zero or negative box, a missing file and a text file all give an empty frame.
void TestPreviewFiles::ReadVideoFrameFailsOnNonVideo()
{
    const TFixtureTree tree;
    const QString video = tree.Path("clip.mp4");
    QVERIFY(WriteTestVideo(video, 96, 54, 20));
    QVERIFY(ReadVideoFrame(video, 0, 64).rgb.isEmpty());
    QVERIFY(ReadVideoFrame(video, 64, -1).rgb.isEmpty());
    QVERIFY(ReadVideoFrame(tree.Path("missing.mp4"), 64, 64).rgb.isEmpty());
    QVERIFY(ReadVideoFrame(tree.Write("text.mp4", "not a video at all\n"), 64, 64).rgb.isEmpty());
}

// A playlist named like a video must not make the preview fetch what it lists.
void TestPreviewFiles::MediaReadersStayOffTheNetwork()
{
    // A local server counts connections, and the playlist points its only segment at it, so any
    // fetch by the readers shows up as a connection.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Each connection is counted and dropped at once, so a reader trying to fetch gets no data.
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                "#EXTINF:10.0,\nhttp://127.0.0.1:" +
                                QByteArray::number(server.serverPort()) +
                                "/segment.ts\n#EXT-X-ENDLIST\n";
    TFixtureTree tree;
    const QString path = tree.Write("songs.m3u", playlist);
    // The readers run on another thread while this one processes events. Without that, the server
    // could not accept, and a reader waiting on it would hang the test.
    auto read = std::async(std::launch::async, [&path] {
        return ReadVideoFrame(path, 160, 90).rgb.isEmpty() && !ReadMediaInfo(path).ok;
    });
    while (read.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // One more pass counts a connection that arrived just before the readers finished.
    QCoreApplication::processEvents();
    QCOMPARE(connections, 0);
    // Both readers must also fail on the playlist: no frame and no media info.
    QVERIFY(read.get());
}

QTEST_GUILESS_MAIN(TestPreviewFiles)
#include "tst_previewfiles.moc"
