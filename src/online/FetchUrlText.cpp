/*
 * Fetches the text of an http(s) address on the calling thread's own blocking event loop, within
 * limits on the address, the redirect target, the reply size and the time taken. FetchUrlText
 * checks the address and builds a GET. PrepareServiceRequest adds the redirect and TLS rules.
 * ReadReplyText waits for the reply, collecting at most one byte past kFetchMaxBytes, and turns
 * every refusal or network error into empty text plus a warning through Fail.
 */
#include "FetchUrlText.h"

#include "ServiceRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtDebug>
#include <QThread>
#include <QTimer>
#include <QUrl>

bool IsWebUrl(const QString& url)
{
    // StrictMode rejects a malformed address instead of repairing it; relative or host-less
    // addresses are refused as well.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    // The default port comes from a's scheme only, but it is applied to both sides, so for host h
    // over https, no port and port 443 compare equal.
    const int defaultPort =
        a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host() == b.host() &&
           a.port(defaultPort) == b.port(defaultPort);
}

QString Fail(const QString& url, const QString& why)
{
    // Logs the address and the reason on one line; the empty return lets callers write "return
    // Fail(...)" as their failure result.
    qWarning().noquote() << url << why;
    return {};
}

} // namespace

QString FetchUrlText(const QString& url, int timeoutMs)
{
    if (url.isEmpty())
        return {};
    if (!IsWebUrl(url))
        return Fail(url, QStringLiteral("is not an http(s) address"));

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept-Charset", "utf-8");
    PrepareServiceRequest(request);
    // The manager lives on this stack frame; ReadReplyText finishes and deletes the reply before
    // returning, so the reply never outlives it.
    return ReadReplyText(manager.get(request), timeoutMs);
}

void PrepareServiceRequest(QNetworkRequest& request)
{
    // Only the configured service answers: a redirect to another scheme, host or port is not
    // followed, so a reply cannot send the program elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    RequireModernTls(request);
}

QString ReadReplyText(QNetworkReply* reply, int timeoutMs)
{
    // Copied now because the reply is deleted before a failure is logged.
    const QString url = reply->url().toString();
    QEventLoop loop;
    QByteArray body;
    QString refused; // why the reply was aborted by us, empty when it was not
    // Keeps the first reason only: aborting finishes the reply and may raise further signals, and
    // a later handler must not overwrite why the reply was stopped.
    const auto abortFor = [&](const QString& why) {
        if (refused.isEmpty())
            refused = why;
        reply->abort();
    };
    // The redirect policy refuses these already; the check stays here so no other place is
    // ever fetched whatever the network stack allows.
    const QUrl origin = reply->request().url();
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (!IsWebUrl(target.toString()) || !SameOrigin(target, origin))
            abortFor(QStringLiteral("redirect to %1 refused").arg(target.toString()));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kFetchMaxBytes)
            abortFor(QStringLiteral("reply too large"));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Reads no more than one byte past the limit, so going over can be detected without
        // buffering the rest. Example: with 1048570 bytes held and a limit of 1048576, at most 7
        // more are read, and 7 make 1048577, which aborts.
        body += reply->read(kFetchMaxBytes + 1 - body.size());
        if (body.size() > kFetchMaxBytes)
            abortFor(QStringLiteral("reply too large"));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop,
                     [&] { abortFor(QStringLiteral("no reply within %1 ms").arg(timeoutMs)); });
    deadline.start(timeoutMs);
    // A thread asked to end (its owner is closing) stops waiting for the service.
    QTimer interruption;
    QObject::connect(&interruption, &QTimer::timeout, &loop, [&] {
        if (QThread::currentThread()->isInterruptionRequested())
            abortFor(QStringLiteral("interrupted"));
    });
    // Polls every 100 ms, so a requested interruption stops the wait within about that time rather
    // than at the deadline.
    interruption.start(100);
    // A reply that has already finished will not emit finished again, and exec would then never
    // return.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    interruption.stop();

    if (refused.isEmpty() && reply->error() == QNetworkReply::NoError) {
        // Data that came with the finish and was not yet taken by readyRead is read here under the
        // same cap.
        body += reply->read(kFetchMaxBytes + 1 - body.size());
        if (body.size() > kFetchMaxBytes)
            refused = QStringLiteral("reply too large");
    }
    // Our own reason wins over the reply's error text, since an abort also shows up as an error on
    // the reply.
    const QString why = !refused.isEmpty()                         ? refused
                        : reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                   : QString();
    delete reply;
    if (!why.isEmpty())
        return Fail(url, why);
    return QString::fromUtf8(body);
}
