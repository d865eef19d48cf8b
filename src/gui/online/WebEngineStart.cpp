/*
 * Decides before any page is made whether the web engine can run. It checks whether the helper
 * program is executable and whether the process is root without a sandbox opt-out. A missing
 * helper is reported ahead of the root rule. The reason text is translated, and an empty reason
 * means the engine can run.
 */
#include "WebEngineStart.h"

#include "config/LanguageTables.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

bool WebEngineCanStart(bool root, const QByteArray& disableSandbox, const QByteArray& chromiumFlags,
                       bool helperPresent, QString* why)
{
    // As root, any non-empty QTWEBENGINE_DISABLE_SANDBOX, or "--no-sandbox" among the Chromium
    // flags, lets the engine through.
    QString reason;
    if (!helperPresent)
        reason = Translate(QStringLiteral("Message"), QStringLiteral("EngineHelperMissing"),
                           QStringLiteral("the web engine's helper program (QtWebEngineProcess) "
                                          "is missing"));
    else if (root && disableSandbox.isEmpty() && !chromiumFlags.contains("--no-sandbox"))
        reason = Translate(QStringLiteral("Message"), QStringLiteral("EngineAsRoot"),
                           QStringLiteral("the web engine does not run for the root user"));
    // `why` is written on success too, and is then set to an empty string.
    if (why)
        *why = reason;
    return reason.isEmpty();
}

bool WebEngineCanStart(QString* why)
{
    // The environment variable names the helper's location. Without it, the helper is looked for
    // in Qt's library executables folder.
    QString helper = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                 QStringLiteral("/QtWebEngineProcess");
    // The effective user id is what counts, so a process running with root's effective id is
    // treated as root.
    return WebEngineCanStart(geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                             qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                             QFileInfo(helper).isExecutable(), why);
}
