#include "MenuLinks.h"

#include "config/AppConfig.h"

#include <QUrl>

namespace {

// Config.ini is edited by hand: only a bare host (and port) may come from it, so the scheme and
// path stay ours whatever the file holds.
QString HostAddress(const QString& setting, const QString& path)
{
    const QString host = setting.trimmed();
    if (host.isEmpty())
        return QString();
    for (const QChar c : host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') ||
            c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\\'))
            return QString();
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(path);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString MenuLinkAddress(const TAppConfig& config, bool regional, int tag)
{
    switch (tag) {
    case kMenuLinkHelp:
        return regional ? HostAddress(config.RegionalHost, QStringLiteral("/rd/tsc/help"))
                        : HostAddress(config.WebsiteHost, QStringLiteral("/help/twinscout/"));
    case kMenuLinkForum:
        // One forum for every region.
        return HostAddress(config.ForumHost, QStringLiteral("/"));
    case kMenuLinkWebsite:
        return HostAddress(regional ? config.RegionalHost : config.WebsiteHost,
                           QStringLiteral("/"));
    default:
        return QString();
    }
}
