#pragma once

#include <QString>

// How long a request may take as a whole, and how much text a reply may carry.
inline constexpr int kFetchTimeoutMs = 30000;
inline constexpr qint64 kFetchMaxBytes = 1024 * 1024;

// True for an absolute http or https address with a host: the only addresses the program
// fetches, opens or follows for the online services.
bool IsWebUrl(const QString& url);

// GETs `url` and returns the body decoded as UTF-8. Blocks on a private event loop, so call it
// only from worker threads. TLS 1.2 or newer with the certificate checked; redirects only to
// the same scheme, host and port as `url`. Any failure (network, certificate, HTTP status,
// timeout, a reply over kFetchMaxBytes) gives empty text and a line "url error" in the debug
// output; an empty address gives empty text and no request.
QString FetchUrlText(const QString& url, int timeoutMs = kFetchTimeoutMs);

class QNetworkReply;
class QNetworkRequest;
// The redirect and TLS rules above, for a request of another kind.
void PrepareServiceRequest(QNetworkRequest& request);
// Waits on a private event loop for `reply` (of a request prepared as above) and gives its
// body as FetchUrlText does, with the same failures; deletes the reply.
QString ReadReplyText(QNetworkReply* reply, int timeoutMs = kFetchTimeoutMs);
