/*
 * Decides which news items to show. TGetNews::run fetches the service's reply on a worker thread
 * and notifies the window. DoFinish later parses that stored text with ReadNewsReply, which
 * filters items by read ids, expiry against the server's day, language, type and page address.
 * AppendReadNewsId keeps the comma-separated list of read ids that the filter consults bounded in
 * length.
 */
#include "NewsCheck.h"

#include "FetchUrlText.h"
#include "JsonFields.h"
#include "ServiceRequest.h"

#include <QJsonArray>

namespace {

constexpr qsizetype kMaxMsgIdsLength = 256;

// The service writes dates as "yyyy-mm-dd", maybe followed by a time that is not needed.
std::optional<QDate> ReadServiceDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // More than one space-separated part after the date, or a second part that is neither H:mm nor
    // H:mm:ss, makes the whole text unreadable.
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    if (parts.size() == 2 && !QTime::fromString(parts[1], QStringLiteral("H:mm")).isValid() &&
        !QTime::fromString(parts[1], QStringLiteral("H:mm:ss")).isValid())
        return std::nullopt;
    const QStringList fields = parts[0].split(QLatin1Char('-'));
    if (fields.size() != 3)
        return std::nullopt;
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    // Each field must be a plain integer and the three together a real calendar day, so month 13,
    // or day 31 of a 30-day month, gives none.
    const QDate date(fields[0].toInt(&yearOk), fields[1].toInt(&monthOk), fields[2].toInt(&dayOk));
    if (!yearOk || !monthOk || !dayOk || !date.isValid())
        return std::nullopt;
    return date;
}

bool IsReadId(const QString& msgIds, qint32 id)
{
    // Matches whole elements: ",5,12" splits into "", "5" and "12", so id 12 counts as read and id
    // 2 does not; the leading empty part never equals a number.
    return msgIds.split(QLatin1Char(',')).contains(QString::number(id));
}

bool InLanguage(const QString& lang, const QString& langCode)
{
    // Case-insensitive: an item in "en-us" matches the list "EN|EN-US", while one in "EN-GB" does
    // not; an item with no language matches every list.
    if (lang.isEmpty())
        return true;
    const QStringList codes = langCode.toUpper().split(QLatin1Char('|'));
    return codes.contains(lang.toUpper());
}

} // namespace

QString NewsCheckUrl(const QString& host, int product)
{
    const QString base = ServiceBaseUrl(host);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/messages/index.php?to=checknews&pid=%1").arg(product);
}

TNewsResult ReadNewsReply(const QString& msg, const QString& msgIds, const QString& langCode,
                          const QDateTime& now)
{
    TNewsResult result;
    if (msg.isEmpty())
        return result;
    const std::optional<QJsonObject> reply = JsonObjectOf(msg);
    if (!reply)
        return result;
    const std::optional<QString> serverTime = JsonText(*reply, QStringLiteral("servertime"));
    // Without a server time string the reply is distrusted as a whole and no items are returned.
    if (!serverTime || serverTime->isEmpty())
        return result;
    const std::optional<QDate> serverDate = ReadServiceDate(*serverTime);
    // The server's day starts at midnight; without it, the current moment stands in.
    const QDateTime server = serverDate ? QDateTime(*serverDate, QTime(0, 0)) : now;
    const QJsonValue news = reply->value(QStringLiteral("news"));
    if (!news.isArray())
        return result;
    // break ends the walk, keeping earlier items, when an item's structure is broken; continue
    // skips only items that their content filters out.
    for (const QJsonValue& element : news.toArray()) {
        if (!element.isObject())
            break;
        const QJsonObject item = element.toObject();
        TNewsInfo info;
        const std::optional<qint32> id = JsonInt(item, QStringLiteral("id"));
        if (!id)
            break;
        info.id = *id;
        // The read check comes before the other fields are required, so a read item with broken
        // fields is skipped rather than ending the walk.
        if (IsReadId(msgIds, info.id))
            continue;
        const std::optional<QString> expiredText = JsonText(item, QStringLiteral("expired"));
        if (!expiredText)
            break;
        const std::optional<QDate> expired = ReadServiceDate(*expiredText);
        if (!expired)
            continue;
        info.expired = *expired;
        // An item expiring on the server's day itself is kept, since both sides are at midnight.
        // With the fallback to now, that same item is dropped once the current moment is past its
        // midnight.
        if (QDateTime(info.expired, QTime(0, 0)) < server)
            continue;
        const std::optional<QString> lang = JsonText(item, QStringLiteral("lang"));
        if (!lang)
            break;
        info.langcode = *lang;
        if (!InLanguage(info.langcode, langCode))
            continue;
        const std::optional<qint32> type = JsonInt(item, QStringLiteral("type"));
        if (!type)
            break;
        info.mtype = *type;
        if (info.mtype == 0)
            continue;
        const std::optional<QString> title = JsonText(item, QStringLiteral("title"));
        const std::optional<QString> url = JsonText(item, QStringLiteral("url"));
        const std::optional<qint32> width = JsonInt(item, QStringLiteral("FormWidth"));
        const std::optional<qint32> height = JsonInt(item, QStringLiteral("FormHeight"));
        const std::optional<qint32> color = JsonInt(item, QStringLiteral("color"));
        if (!title || !url || !width || !height || !color)
            break;
        // The newsletter window shows web pages only, whatever a reply names.
        if (!IsWebUrl(*url))
            continue;
        info.title = *title;
        info.url = *url;
        info.width = *width;
        info.height = *height;
        info.color = *color;
        result.append(info);
    }
    return result;
}

QString AppendReadNewsId(const QString& msgIds, qint32 id)
{
    QString ids = msgIds + QLatin1Char(',') + QString::number(id);
    // Drops the oldest id with its comma but keeps the list's leading comma: ",5,12,..." becomes
    // ",12,...", repeated while 256 or more characters remain. An empty list with id 7 gives ",7".
    while (ids.size() >= kMaxMsgIdsLength) {
        const qsizetype next = ids.indexOf(QLatin1Char(','), 1);
        if (next < 0)
            break; // a single id is never cut
        ids.remove(0, next);
    }
    return ids;
}

TGetNews::TGetNews(const TMessagePort& wnd, const QString& host, int product, const QString& msgIds,
                   const QString& langCode, QObject* parent)
    : QThread(parent), FNewsUrl(NewsCheckUrl(host, product)), FMsgIDs(msgIds), fLangCode(langCode),
      FWnd(wnd)
{
}

TNewsResult TGetNews::DoFinish() const
{
    // Reparses the stored reply on every call; the current time matters only when the server's
    // time is not a readable date.
    return ReadNewsReply(FMsg, FMsgIDs, fLangCode, QDateTime::currentDateTime());
}

TNewsInfo TGetNews::GetFirstNews() const
{
    const TNewsResult news = DoFinish();
    // A default item, with id -1, stands for no news.
    return news.isEmpty() ? TNewsInfo() : news.constFirst();
}

void TGetNews::run()
{
    FBusy = true;
    // An empty address skips the request and leaves empty text, which DoFinish reads as no items.
    FMsg = FNewsUrl.isEmpty() ? QString() : FetchUrlText(FNewsUrl, fTimeoutMs);
    FBusy = false;
    // wParam carries this object, so the window knows which check finished and can call DoFinish
    // on it.
    FWnd.Send(kMsgNewsChecked, reinterpret_cast<quintptr>(this), 0);
}
