/*
 * Chooses a preview handler from a file name alone, through the extension-based MIME lookup.
 * FileClassOf fills a TFileClass from one shared QMimeDatabase. FindPreviewHandlerId then tries
 * the program-id table, then the media-class table, and falls back to "image" or "video".
 */
#include "dialogs/preview/PreviewHandlerId.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The handler entries: by program id (MIME type), then by media class.
QString HandlerForProgramId(const QString& programId)
{
    // These are exact MIME names. Every "application/vnd.oasis.opendocument.*" type and EPUB go to
    // the package thumbnail handler.
    if (programId == QLatin1String("application/pdf"))
        return QString::fromLatin1(kPdfHandlerId);
    if (programId.startsWith(QLatin1String("application/vnd.oasis.opendocument."))
        || programId == QLatin1String("application/epub+zip"))
        return QString::fromLatin1(kPackageThumbnailHandlerId);
    return {};
}

// Only text and audio have handlers of their own; image and video fall through to the bare class
// names.
QString HandlerForPerceivedType(const QString& perceivedType)
{
    if (perceivedType == QLatin1String("text"))
        return QString::fromLatin1(kPlainTextHandlerId);
    if (perceivedType == QLatin1String("audio"))
        return QString::fromLatin1(kAudioInfoHandlerId);
    return {};
}

QString MediaClassOf(const QMimeType& type)
{
    // "video/mp4" gives "video". "application/x-shellscript" matches no prefix and reaches the
    // inherits test.
    for (const char* media : {"image", "video", "audio", "text"}) {
        if (type.name().startsWith(QLatin1String(media) + QLatin1Char('/')))
            return QLatin1String(media);
    }
    // Scripts, sources and markup are text whatever their top-level type.
    if (type.inherits(QStringLiteral("text/plain")))
        return QStringLiteral("text");
    return {};
}

} // namespace

TFileClass FileClassOf(const QString& path)
{
    TFileClass fileClass;
    const QString name = QFileInfo(path).fileName();
    // A name without a suffix gets an empty class, so only extension matches count.
    if (QFileInfo(name).suffix().isEmpty())
        return fileClass;
    // Static, so the database is built once and shared by every call.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The default type is the database's answer for an unknown extension and counts as no class.
    if (!type.isValid() || type.isDefault())
        return fileClass;
    fileClass.programId = type.name();
    fileClass.contentType = type.name();
    fileClass.perceivedType = MediaClassOf(type);
    return fileClass;
}

QString FindPreviewHandlerId(const QString& path)
{
    const TFileClass fileClass = FileClassOf(path);
    QString perceived = fileClass.perceivedType;
    if (perceived.isEmpty() && fileClass.contentType.toLower().contains(QLatin1String("image/")))
        perceived = QStringLiteral("image");
    // The program id is checked first, so a PDF gets its own handler whatever its media class.
    if (!fileClass.programId.isEmpty()) {
        const QString id = HandlerForProgramId(fileClass.programId);
        if (!id.isEmpty())
            return id;
    }
    const QString id = HandlerForPerceivedType(perceived);
    if (!id.isEmpty())
        return id;
    // Example: "photo.jpg" is image/jpeg, which has no program or media-class handler, so it
    // returns "image".
    const QString media = perceived.toLower();
    if (media == QLatin1String("image") || media == QLatin1String("video"))
        return media;
    return {};
}
