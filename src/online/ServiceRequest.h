#pragma once

#include <QString>

class QNetworkRequest;

// The base address of a service on `host` ("example.org", "host:port" or a full
// "http(s)://..." base), without a trailing "/". Empty when no host is set, or when the host
// names a scheme other than http(s): then no request is made.
QString ServiceBaseUrl(const QString& host);

// TLS 1.2 or newer with the server's certificate checked; never SSL 3.0.
void RequireModernTls(QNetworkRequest& request);
