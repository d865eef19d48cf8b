#include "app/AppIcon.h"
#include "app/Elevation.h"
#include "app/FirstPaintProbe.h"
#include "app/FrmTSCMain.h"
#include "app/SingleInstance.h"
#include "app/StartArguments.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "online/InstallReport.h"

#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QTimer>

namespace {

// The usage and the version are answered before the window system is reached, so that they
// work without a display. -1: neither was asked for.
int AnswerWithoutWindow(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            fputs(StartUsage().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            printf("twinscout %s\n", TWINSCOUT_VERSION);
            return 0;
        }
    }
    return -1;
}

// Qt would abort with its own plugin message when no window system can be reached; say what
// to do instead. A platform named by the user (-platform, QT_QPA_PLATFORM) is left to Qt.
bool DisplayReachable(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
                return true;
        }
        fputs("twinscout: no display to open the window on. Start it in a desktop session,\n"
              "on a virtual display (xvfb-run -a twinscout), or search from the command line\n"
              "(twinscout-cli scan FOLDER...).\n",
              stderr);
        return false;
    }
    return true;
}

void ReportPassedBy(const TStartArguments& start)
{
    for (const QString& option : start.UnknownOptions)
        fprintf(stderr, "twinscout: unknown option: %s\n",
                EscapedFileName(option).toLocal8Bit().constData());
    for (const QString& path : start.Rejected)
        fprintf(stderr, "twinscout: not a folder, passed by: %s\n",
                EscapedFileName(path).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    if (const int answered = AnswerWithoutWindow(argc, argv); answered >= 0)
        return answered;
    if (!DisplayReachable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Twinscout"));
    QApplication::setApplicationDisplayName(QStringLiteral("Twinscout"));
    QApplication::setApplicationVersion(QStringLiteral(TWINSCOUT_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.twinscout.Twinscout"));
    QApplication::setWindowIcon(AppIcon());

    const TStartArguments start = ParseStartArguments(QApplication::arguments().mid(1));
    ReportPassedBy(start);
    TSingleInstance instance;
    // A result file travels with the folders; the running copy tells them apart.
    instance.SetHandOver(start.Folders + start.ResultFiles.mid(0, 1), start.Scan);
    if (!instance.Acquire())
        return 0; // the running copy took the folders and was asked to come to the front
    if (ChooseStartAction(TokenHasAdminGroup(), AdminGroupEnabled()) == saRelaunchAsAdmin) {
        // The elevated copy takes the instance lock anew. Without pkexec there is no way up,
        // and ending would leave the user with no program at all.
        instance.Release();
        if (RelaunchAsAdmin())
            return 0;
        if (!instance.Acquire())
            return 0;
    }

    TConfigEnvironment environment = TConfigEnvironment::ForThisProgram(&LanguageTables());
    environment.StartInstallReport = [](const QString& host, int product, const QString& version,
                                        const QString& guid, bool isNewUser) {
        SendInstallReport(host, product, version, guid, isNewUser);
    };
    TFrmTSCMain window(environment);
    QObject::connect(&instance, &TSingleInstance::FoldersHandedOver, &window,
                     [&window](const QStringList& paths, bool scan) {
                         const QStringList results = TFrmTSCMain::ResultFilesIn(paths);
                         if (!results.isEmpty())
                             window.OpenResultFile(results.constFirst());
                         else
                             window.ChooseFolders(paths, scan);
                     });
    QObject::connect(&instance, &TSingleInstance::RestoreRequested, &window,
                     &TFrmTSCMain::RestoreWindow);
    WatchFirstPaint(&window);
    window.show();
    // After the window is up, so that a scan asked for shows its wait dialog over it.
    if (!start.ResultFiles.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, &start] { window.OpenResultFile(start.ResultFiles.first()); });
    else if (!start.Folders.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, &start] { window.ChooseFolders(start.Folders, start.Scan); });
    instance.Listen();
    return QApplication::exec();
}
