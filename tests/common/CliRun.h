#pragma once

// Runs the command-line program the build names in TWINSCOUT_CLI, with its own settings folder.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct TCliRun
{
    int Status = -1; // -1 when it did not end normally
    QByteArray Out;
    QByteArray Err;
};

inline TCliRun RunCli(const QStringList& arguments, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TWINSCOUT_CLI"), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}
