#pragma once

#include <QString>
#include <QThread>

// Tells the statistics service once that a version runs: a form POST from its own thread, with
// its own network manager and event loop. Nothing waits for it and its outcome is not shown.
class TSetupPostThread : public QThread
{
public:
    // `url` is the full address of the report; product, version, install id, first report.
    TSetupPostThread(const QString& url, const QString& softName, const QString& softVer,
                     const QString& userGuid, bool isNewUser);

    bool FIsError = false;

protected:
    void run() override;

private:
    QString fUrl;
    QString FSoftName;
    QString FSoftVer;
    QString FUserGuid;
    bool fIsNewUser;
};

// The report's address on `host` ("stats.example.org", "host:port" or a full "http(s)://..."
// base); empty when no host is set, which means no report.
QString InstallReportUrl(const QString& host);
// The form body, fields in the service's order.
QByteArray InstallReportBody(const QString& softName, const QString& softVer,
                             const QString& userGuid, bool isNewUser);
// Starts a report when a host is set; the thread deletes itself when done. Returns it, or null.
TSetupPostThread* SendInstallReport(const QString& host, int product, const QString& version,
                                    const QString& guid, bool isNewUser);
