/*
 * Reads the picture a zip-based document carries for itself. It tries the fixed OpenDocument
 * thumbnail entry first, then the EPUB cover, found by reading container.xml, then the package
 * document it names, then that package's manifest. Every entry goes through ReadEntry, which
 * refuses entries above the size cap, so `maxBytes` bounds each allocation. Paths taken from the
 * XML are resolved inside the archive and refused when they climb above its root or carry a
 * scheme. The archive stays open in TArchiveReader for the whole call and is passed down as a raw
 * zip_t.
 */
#include "dialogs/preview/PackageThumbnail.h"

#include "removal/ArchiveReader.h"

#include <optional>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

constexpr char kOpenDocumentThumbnail[] = "Thumbnails/thumbnail.png";
constexpr char kEpubContainer[] = "META-INF/container.xml";

// An entry's bytes; nothing when it is missing, larger than `maxBytes` or unreadable.
std::optional<QByteArray> ReadEntry(zip_t* zip, const QString& name, qint64 maxBytes)
{
    // Flags 0 ask for the exact entry name; a negative index means no such entry.
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    // zip_stat_init clears the valid flags, so a size the archive does not report fails the
    // ZIP_STAT_SIZE test below.
    zip_stat_init(&stat);
    // The uncompressed size is checked before anything is allocated: with a 32 MiB cap, a 40 MiB
    // entry returns nothing and reads no byte.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(maxBytes))
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return std::nullopt;
    // The buffer starts uninitialized; a short read is refused below, so no unfilled byte is ever
    // returned.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    // Closed before the length test so that the failure path also releases the handle.
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        return std::nullopt;
    return bytes;
}

// An attribute by its local name, whatever namespace prefix the writer gave it.
QString AttributeValue(const QXmlStreamReader& xml, QLatin1String localName)
{
    // name() is the local name, so "opf:full-path" and "full-path" both match.
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (attribute.name() == localName)
            return attribute.value().toString();
    }
    return {};
}

// The package document's path as the container names it.
QString PackagePath(const QByteArray& container)
{
    QXmlStreamReader xml(container);
    // The first rootfile wins. Without one the empty result makes ResolveEntryPath return empty,
    // and ReadEpubCover stops.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("rootfile"))
            return AttributeValue(xml, QLatin1String("full-path"));
    }
    return {};
}

// The cover's href in a package document: the manifest item marked "cover-image", else the one
// a <meta name="cover"> names by id.
QString CoverHref(const QByteArray& package)
{
    QXmlStreamReader xml(package);
    QList<QPair<QString, QString>> itemHrefs; // id, href
    QString coverId;
    // The cover meta may come before or after the manifest, so items are collected and the id is
    // looked up only once the whole document has been read.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("item")) {
            const QString href = AttributeValue(xml, QLatin1String("href"));
            const QStringList properties = AttributeValue(xml, QLatin1String("properties"))
                                               .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (properties.contains(QLatin1String("cover-image")))
                return href;
            itemHrefs.append({AttributeValue(xml, QLatin1String("id")), href});
        } else if (xml.name() == QLatin1String("meta") && coverId.isEmpty() &&
                   AttributeValue(xml, QLatin1String("name")) == QLatin1String("cover")) {
            // The coverId.isEmpty() test keeps the first cover meta and ignores later ones.
            coverId = AttributeValue(xml, QLatin1String("content"));
        }
    }
    if (coverId.isEmpty())
        return {};
    // When several items share the id, the first one listed wins.
    for (const auto& [id, href] : itemHrefs) {
        if (id == coverId)
            return href;
    }
    return {};
}

// `reference` resolved against the entry folder `folder` (empty for the root): "." and ".."
// applied, empty segments dropped. Empty when the result leaves the root.
QString ResolveEntryPath(const QString& folder, const QString& reference, bool percentEncoded)
{
    // Example: folder "OEBPS/text" with reference "../images/c%20v.png", decoded, gives OEBPS,
    // text, then text removed, then images and "c v.png", so "OEBPS/images/c v.png". From "OEBPS",
    // "../../x" leaves the root and gives empty.
    QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : reference.split(QLatin1Char('/'))) {
        // The container's full-path is taken as written; a manifest href is a URL and is
        // percent-decoded.
        const QString segment = percentEncoded ? QUrl::fromPercentEncoding(part.toUtf8()) : part;
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    // An empty folder with an empty reference also gives empty, which callers treat as failure.
    return segments.join(QLatin1Char('/'));
}

QByteArray ReadEpubCover(zip_t* zip, qint64 maxBytes)
{
    const std::optional<QByteArray> container =
        ReadEntry(zip, QLatin1String(kEpubContainer), maxBytes);
    if (!container)
        return {};
    // Resolving from the root normalizes "./OEBPS/content.opf" and refuses a path that climbs out.
    const QString packagePath = ResolveEntryPath({}, PackagePath(*container), false);
    if (packagePath.isEmpty())
        return {};
    const std::optional<QByteArray> package = ReadEntry(zip, packagePath, maxBytes);
    if (!package)
        return {};
    // A fragment names no other entry; a scheme or an absolute path leaves the book.
    const QString href = CoverHref(*package).section(QLatin1Char('#'), 0, 0);
    // A leading slash is caught separately, because QUrl counts it as relative; a scheme such as
    // "http:" makes isRelative false.
    if (href.isEmpty() || href.startsWith(QLatin1Char('/')) || !QUrl(href).isRelative())
        return {};
    // "OEBPS/content.opf" gives folder "OEBPS". For "content.opf", lastIndexOf is -1 and qMax
    // makes it 0, so the folder is the root.
    const QString folder = packagePath.left(qMax(packagePath.lastIndexOf(QLatin1Char('/')), 0));
    const QString coverPath = ResolveEntryPath(folder, href, true);
    if (coverPath.isEmpty())
        return {};
    // A missing or oversized cover gives an empty array.
    return ReadEntry(zip, coverPath, maxBytes).value_or(QByteArray());
}

} // namespace

QByteArray ReadPackageThumbnail(const QString& path, qint64 maxBytes)
{
    // A negative cap is refused here because ReadEntry compares sizes against the cap cast to an
    // unsigned value.
    if (maxBytes < 0)
        return {};
    const TArchiveReader archive(path, ZIP_RDONLY);
    // A null Zip() means the file could not be opened as a zip.
    if (!archive.Zip())
        return {};
    // The OpenDocument thumbnail is tried first, so it wins for a file that has both entries.
    if (const std::optional<QByteArray> thumbnail =
            ReadEntry(archive.Zip(), QLatin1String(kOpenDocumentThumbnail), maxBytes))
        return *thumbnail;
    return ReadEpubCover(archive.Zip(), maxBytes);
}
