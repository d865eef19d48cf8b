#pragma once

#include "CannedHttpServer.h"
#include "online/UpdateCheck.h"

// What an update check reported when it finished.
struct TCheckReport
{
    int Build = 0;
    QString InfoFile = QStringLiteral("unset");
};

// Runs `check` to its end while this thread keeps serving, and returns its report.
inline TCheckReport RunUpdateCheck(TCheckUpdate& check)
{
    TCheckReport report;
    QObject::connect(
        &check, &TCheckUpdate::OnFinish, &check,
        [&report](TCheckUpdate*, const QString& info, const QStringList&, const QString&,
                  int newest, const QString&, bool, const TFeatureInfo*) {
            report.Build = newest;
            report.InfoFile = info;
        },
        Qt::DirectConnection);
    check.start();
    WaitServing(check);
    return report;
}
