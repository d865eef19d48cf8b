#include "app/AppIcon.h"
#include "app/Elevation.h"
#include "app/FrmTSCMain.h"
#include "app/SingleInstance.h"
#include "config/LanguageTables.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Twinscout"));
    QApplication::setApplicationDisplayName(QStringLiteral("Twinscout"));
    QApplication::setDesktopFileName(QStringLiteral("twinscout"));
    QApplication::setWindowIcon(AppIcon());

    TSingleInstance instance;
    if (!instance.Acquire())
        return 0; // the running copy was asked to come to the front
    if (ChooseStartAction(TokenHasAdminGroup(), AdminGroupEnabled()) == saRelaunchAsAdmin) {
        // The elevated copy takes the instance lock anew. Without pkexec there is no way up,
        // and ending would leave the user with no program at all.
        instance.Release();
        if (RelaunchAsAdmin())
            return 0;
        if (!instance.Acquire())
            return 0;
    }

    TFrmTSCMain window(TConfigEnvironment::ForThisProgram(&LanguageTables()));
    QObject::connect(&instance, &TSingleInstance::RestoreRequested, &window,
                     &TFrmTSCMain::RestoreWindow);
    window.show();
    instance.Listen();
    return QApplication::exec();
}
