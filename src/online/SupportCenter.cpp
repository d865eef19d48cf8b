/*
 * Client side of the support site. SupportSiteUrl, FirstSupportPage and IdentificationParameters
 * build page addresses. FilterSupportNavigation decides, for each navigation in the support
 * window, whether to load it, reload it with identification, or run a capture or upload action.
 * TFrmPellSupport fetches unread answer ids on a worker thread and hands them back to its own
 * thread, where FMsgIds is kept and UnreadFetched is emitted.
 */
#include "SupportCenter.h"

#include "ServiceRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString Encoded(const QString& value)
{
    // Every reserved character is escaped, so the result is plain ASCII and the Latin-1 conversion
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool StartsWith(const QString& url, const QString& site, const char* query)
{
    return url.startsWith(site + QLatin1String(query));
}

} // namespace

QString SupportSiteUrl(const QString& host)
{
    const QString base = ServiceBaseUrl(host);
    return base.isEmpty() ? QString() : base + QStringLiteral("/pellworks_feedback/index.php");
}

QString IdentificationParameters(const QString& guid, int product, const QString& version,
                                 const QString& systemInfo, bool vip)
{
    // Starts with "&" because it is appended to a page address that already carries a "?to="
    // query; a version "2.1 beta" becomes "2.1%20beta".
    return QStringLiteral("&guid=%1&product_id=%2&version=%3&system_info=%4&vip=%5")
        .arg(Encoded(guid), QString::number(product), Encoded(version), Encoded(systemInfo),
             QString::number(vip ? 1 : 0));
}

QString FirstSupportPage(const QString& site, const QList<int>& unread)
{
    if (unread.isEmpty())
        return site + QLatin1String(kSupportHomeQuery);
    // One unread answer opens that answer directly: id 42 gives "?to=question&id=42". Two or more
    // open the feedback list.
    if (unread.size() == 1)
        return site + QLatin1String(kSupportQuestionQuery) +
               QStringLiteral("&id=%1").arg(unread.constFirst());
    return site + QLatin1String(kSupportFeedbackQuery);
}

TSupportNavigation FilterSupportNavigation(const QString& site, const QString& url,
                                           const QString& identification)
{
    // The "guid" test prevents a loop: the identified address contains "&guid=", so when it loads
    // it falls through to Navigate. The write and question pages match as prefixes, allowing
    // further parameters; the feedback page must match exactly, ignoring case.
    const bool asksWho =
        !site.isEmpty() && !url.contains(QLatin1String("guid")) &&
        (StartsWith(url, site, kSupportWriteQuery) || StartsWith(url, site, kSupportQuestionQuery) ||
         url.compare(site + QLatin1String(kSupportFeedbackQuery), Qt::CaseInsensitive) == 0);
    if (asksWho)
        return {TSupportAction::OpenIdentified, url + identification};
    if (url == u"javascript:screenshot;")
        return {TSupportAction::CaptureScreen, {}};
    if (url == u"javascript:add-image;")
        return {TSupportAction::UploadImage, {}};
    if (url == u"javascript:add-file;")
        return {TSupportAction::UploadArchive, {}};
    return {TSupportAction::Navigate, url};
}

QList<int> ParseUnreadMessages(const QString& reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    QList<int> ids;
    if (!document.isArray())
        return ids;
    for (const QJsonValue& element : document.array()) {
        // A non-object element gives an empty object with no id, so the walk stops there too; an
        // id of 4.5 fails the round-trip comparison.
        const QJsonValue id = element.toObject().value(QLatin1String("id"));
        // An element without an integer id ends the list: what follows is not trusted.
        if (!id.isDouble() || id.toDouble() != double(id.toInt()))
            break;
        ids.append(id.toInt());
    }
    return ids;
}

TFrmPellSupport::TFrmPellSupport(const QString& site, const QString& guid, int product,
                                 const QString& version, bool vip, QObject* parent)
    : QObject(parent), fSite(site), FGUID(guid), FProduct(product), FVersion(version), FVip(vip)
{
}

TFrmPellSupport::~TFrmPellSupport()
{
    // A fetch still under way is told to stop and ends first; its queued report dies with
    // this object.
    if (fFetch) {
        // ReadReplyText's 100 ms poll sees this request and aborts the reply, so wait ends without
        // sitting out the whole timeout.
        fFetch->requestInterruption();
        fFetch->wait();
        delete fFetch;
    }
}

QString TFrmPellSupport::Identification(const QString& systemInfo) const
{
    return IdentificationParameters(FGUID, FProduct, FVersion, systemInfo, FVip);
}

bool TFrmPellSupport::GetMessage(int timeoutMs)
{
    // A running fetch blocks a second one; fFetch is cleared only by the queued handler, so at
    // most one fetch exists at a time.
    if (fSite.isEmpty() || fFetch)
        return false;
    const QString url =
        fSite + QLatin1String(kSupportUnreadQuery) + QStringLiteral("&guid=") + Encoded(FGUID);
    fFetch = QThread::create([this, url, timeoutMs] {
        // Any fetch failure yields empty text, which parses to no ids, so the signal then reports
        // 0.
        const QList<int> ids = ParseUnreadMessages(FetchUrlText(url, timeoutMs));
        // Handed to the owner's thread, which alone reads the ids.
        QMetaObject::invokeMethod(
            this,
            [this, ids] {
                FMsgIds = ids;
                fFetch->deleteLater();
                // Clearing the pointer lets the next GetMessage start a new fetch.
                fFetch = nullptr;
                Q_EMIT UnreadFetched(int(ids.size()));
            },
            Qt::QueuedConnection);
    });
    fFetch->start();
    return true;
}
