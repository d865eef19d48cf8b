/*
 * Builds the update service's address, fetches its reply on a worker thread, parses it into a
 * build, a force flag, links and notes, and saves a reply worth acting on to a private file.
 * TCheckUpdate::run calls FetchUrlText, then ReadUpdateReply, and calls SaveUpdateReply only for a
 * complete reply that names a newer build. It then hands everything to OnFinish. The saved file
 * lives until the object is destroyed, which removes it unless a receiver called KeepReply.
 */
#include "UpdateCheck.h"

#include "JsonFields.h"
#include "ServiceRequest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

QString UpdateCheckUrl(const QString& host, bool regional)
{
    const QString base = ServiceBaseUrl(host);
    // With no base address the result is empty, and run then skips the fetch and reports the own
    // build.
    if (base.isEmpty())
        return {};
    return base + (regional ? QStringLiteral("/software_update/getinfo.php?upro_id=2")
                            : QStringLiteral("/software_update/getinfo.php?p_id=2"));
}

// Keys are read one after another and the first missing or wrong-typed key returns at once, so the
// reply keeps what was read so far and Complete stays false.
TUpdateReply ReadUpdateReply(const QString& text, int ownBuild)
{
    TUpdateReply reply;
    reply.CurBuild = ownBuild;
    const std::optional<QJsonObject> object = JsonObjectOf(text);
    if (!object)
        return reply;
    // A reply without "stopped" counts as complete but keeps the own build, so run never saves it
    // as an update.
    if (!object->contains(QStringLiteral("stopped"))) {
        reply.Complete = true;
        return reply;
    }
    const std::optional<qint32> stopped = JsonInt(*object, QStringLiteral("stopped"));
    if (!stopped)
        return reply;
    // Only a stopped value of 0 makes the build be read. With stopped 1 the build stays ownBuild,
    // and run then saves nothing.
    if (*stopped == 0) {
        const std::optional<qint32> build = JsonInt(*object, QStringLiteral("build"));
        if (!build)
            return reply;
        reply.CurBuild = *build;
    }
    const std::optional<qint32> force = JsonInt(*object, QStringLiteral("forceupdate"));
    if (!force)
        return reply;
    // Only exactly 1 forces; 0, 2 or any other number does not.
    reply.ForceUpdate = *force == 1;
    const std::optional<QString> blog = JsonText(*object, QStringLiteral("blog_url"));
    if (!blog)
        return reply;
    reply.BlogUrl = *blog;
    const std::optional<QString> url = JsonText(*object, QStringLiteral("url"));
    if (!url)
        return reply;
    reply.DownLoadUrl = *url;
    const std::optional<QString> notes = JsonText(*object, QStringLiteral("update_info"));
    if (!notes)
        return reply;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // CRLF is tried first, so "a\r\nb\n" splits into "a", "b" and "" rather than leaving an empty
    // line between a and b.
    reply.VerInfo = notes->split(lineBreak);
    // A closing line break ends the last line; it starts no empty one.
    if (!reply.VerInfo.isEmpty() && reply.VerInfo.constLast().isEmpty())
        reply.VerInfo.removeLast();
    reply.Complete = true;
    return reply;
}

QString SaveUpdateReply(const QString& text, const QString& folder)
{
    // A folder that is not there is refused before any name is tried.
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    const QByteArray bytes = text.toUtf8();
    // A name already taken is never reused: another user's file there could be a trap.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name;
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(static_cast<char>('a' + QRandomGenerator::system()->bounded(26)));
        QFile file(QDir(folder).filePath(name + QStringLiteral(".ini")));
        // NewOnly makes the open fail when the name exists, so a taken name costs one of the 16
        // tries; after 16 failures the result is empty.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            continue;
        // A short write or a failed flush deletes the partial file and gives up without trying
        // another name.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.remove();
            return {};
        }
        return file.fileName();
    }
    return {};
}

TCheckUpdate::TCheckUpdate(int build, const QString& url, QObject* parent)
    : QThread(parent), FCurBuild(build), FCheckURL(url), fReplyFolder(QDir::tempPath())
{
}

TCheckUpdate::~TCheckUpdate()
{
    // The file is removed only once the thread has stopped, since run is what assigns FInfoData.
    if (!fReplyKept && !FInfoData.isEmpty() && !isRunning())
        QFile::remove(FInfoData);
}

void TCheckUpdate::run()
{
    // FBusy is atomic because Busy() is read from other threads while run sets it.
    FBusy = true;
    setPriority(QThread::IdlePriority);
    Q_EMIT OnBegin();
    FInfoData = FCheckURL.isEmpty() ? QString() : FetchUrlText(FCheckURL, fTimeoutMs);
    if (!FInfoData.isEmpty()) {
        // The own build is taken before FCurBuild is overwritten, because the save test compares
        // against it.
        const int ownBuild = FCurBuild;
        const TUpdateReply reply = ReadUpdateReply(FInfoData, ownBuild);
        // Every field is copied even from an incomplete reply, so OnFinish carries what was read.
        FCurBuild = reply.CurBuild;
        fForceUpdate = reply.ForceUpdate;
        FBlogUrl = reply.BlogUrl;
        FDownLoadUrl = reply.DownLoadUrl;
        FVerInfo = reply.VerInfo;
        // A reply that broke off is not handed on to the updater, and one without a newer
        // build has nothing for it: no file is left for nobody to remove.
        FInfoData = reply.Complete && reply.CurBuild > ownBuild
                        ? SaveUpdateReply(FInfoData, fReplyFolder)
                        : QString();
    }
    FBusy = false;
    // The signal is emitted from the worker thread, and the feature info pointer is always null.
    Q_EMIT OnFinish(this, FInfoData, FVerInfo, FDownLoadUrl, FCurBuild, FBlogUrl, fForceUpdate,
                    nullptr);
}
