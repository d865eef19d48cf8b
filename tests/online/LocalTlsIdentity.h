#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A self-signed certificate for 127.0.0.1 (valid 2020 to 2120) and its key, made for these
// tests only: no client trusts it unless a test adds it.
inline QSslCertificate LocalTlsCertificate()
{
    return QSslCertificate(
        QByteArray("-----BEGIN CERTIFICATE-----\n"
                   "MIIBUDCB9qADAgECAhRrruRKzA2P98TVxK4sIxhz8FHILzAKBggqhkjOPQQDAjAU\n"
                   "MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMjAwMTAxMDAwMDAwWhgPMjEyMDAxMDEw\n"
                   "MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49\n"
                   "AwEHA0IABG08F0Rxzzb02d9VTHJsLSTxrvWXKY/ZGYkqJZsVL01eORZlDMJdicHd\n"
                   "bI+rf+8jobTgHgzIVUWE3I8K2JjP6cajJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYD\n"
                   "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAtRcC84CJ4lVCT8zzujGB\n"
                   "G12kyBPUAIoRevPDVtYu4c0CIQCKqm2QHJkmAr/iQulRgaEdU3e3KoA2mXWzbFFw\n"
                   "Cg9bmA==\n"
                   "-----END CERTIFICATE-----\n"),
        QSsl::Pem);
}

inline QSslKey LocalTlsKey()
{
    return QSslKey(QByteArray("-----BEGIN PRIVATE KEY-----\n"
                              "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgWKHGD0ooDpPdpReN\n"
                              "3Ioasui5nQK8bT+024R8F+V5d6GhRANCAARtPBdEcc829NnfVUxybC0k8a71lymP\n"
                              "2RmJKiWbFS9NXjkWZQzCXYnB3WyPq3/vI6G04B4MyFVFhNyPCtiYz+nG\n"
                              "-----END PRIVATE KEY-----\n"),
                   QSsl::Ec, QSsl::Pem);
}
