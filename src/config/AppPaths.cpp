/*
 * Finds the running program's folder and the folder of its data files. ExecutableFolder asks Qt
 * when an application object exists, otherwise resolves /proc/self/exe; ProgramFolder prefers a
 * Languages folder beside it.
 */
#include "AppPaths.h"

#include "PublicFuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ExecutableFolder()
{
    const QString folder = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return IncludeBackslash(folder);
}

QString ProgramFolder()
{
    const QString beside = ExecutableFolder();
    if (QFileInfo(beside + QStringLiteral("Languages")).isDir())
        return beside;
    const QString installed = QDir::cleanPath(beside + QStringLiteral("../share/twinscout"));
    return QFileInfo(installed).isDir() ? IncludeBackslash(installed) : beside;
}
