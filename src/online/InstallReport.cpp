/*
 * Builds and sends the install report. InstallReportUrl derives the address from the configured
 * host, and InstallReportBody encodes the form. SendInstallReport starts a self-deleting
 * TSetupPostThread, whose run posts the form on its own manager and event loop and records only
 * whether the post failed.
 */
#include "InstallReport.h"

#include "FetchUrlText.h"
#include "ServiceRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int kTimeoutMs = 10000;

} // namespace

QString InstallReportUrl(const QString& host)
{
    const QString base = ServiceBaseUrl(host);
    if (base.isEmpty())
        return {};
    // An empty base passes through, so an unset or non-http(s) host yields no report address.
    return base + QStringLiteral("/index.php?r=install-record/add-record");
}

QByteArray InstallReportBody(const QString& softName, const QString& softVer,
                             const QString& userGuid, bool isNewUser)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("version"), softVer);
    form.addQueryItem(QStringLiteral("pid"), softName);
    form.addQueryItem(QStringLiteral("guid"), userGuid);
    form.addQueryItem(QStringLiteral("first"),
                      isNewUser ? QStringLiteral("1") : QStringLiteral("0"));
    // Fields appear in the order added: version 2.0, product 8, id abc and a new user give
    // "version=2.0&pid=8&guid=abc&first=1".
    return form.query(QUrl::FullyEncoded).toUtf8();
}

TSetupPostThread::TSetupPostThread(const QString& url, const QString& softName,
                                   const QString& softVer, const QString& userGuid, bool isNewUser)
    : fUrl(url), FSoftName(softName), FSoftVer(softVer), FUserGuid(userGuid), fIsNewUser(isNewUser)
{
}

void TSetupPostThread::run()
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(fUrl)};
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)"));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded ");
    // Ends the POST when no data moves for 10 s, so the loop below cannot wait on a stalled server
    // indefinitely.
    request.setTransferTimeout(kTimeoutMs);
    PrepareServiceRequest(request);
    QNetworkReply* reply =
        manager.post(request, InstallReportBody(FSoftName, FSoftVer, FUserGuid, fIsNewUser));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->readAll(); // read and ignored
    FIsError = reply->error() != QNetworkReply::NoError;
    delete reply;
}

TSetupPostThread* SendInstallReport(const QString& host, int product, const QString& version,
                                    const QString& guid, bool isNewUser)
{
    const QString url = InstallReportUrl(host);
    if (url.isEmpty())
        return nullptr; // no host set: nothing is sent
    auto* thread = new TSetupPostThread(url, QString::number(product), version, guid, isNewUser);
    // deleteLater runs on the creating thread's event loop once the thread ends, so the returned
    // pointer is valid only until then.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}
