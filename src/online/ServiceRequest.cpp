/*
 * Normalises a configured host into a service base address, and sets the TLS rules that
 * PrepareServiceRequest applies.
 */
#include "ServiceRequest.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

QString ServiceBaseUrl(const QString& host)
{
    QString base = host.trimmed();
    if (base.isEmpty())
        return {};
    // A bare host gets TLS; an explicit scheme (a local test server) is kept.
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    else if (!base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
             !base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void RequireModernTls(QNetworkRequest& request)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
}
