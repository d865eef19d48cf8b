/*
 * Chooses what to offer after an update check: LiveUpdatePath finds a runnable updater beside the
 * program, and DecideUpdate weighs the builds against what can be offered.
 */
#include "UpdateDecision.h"

#include "FetchUrlText.h"

#include <QDir>
#include <QFileInfo>

QString LiveUpdatePath(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    const QFileInfo updater(QDir(programFolder).filePath(QStringLiteral("LiveUpdate")));
    // A folder or a file without execute permission counts as no updater.
    if (!updater.isFile() || !updater.isExecutable())
        return {};
    return updater.absoluteFilePath();
}

TUpdateOutcome DecideUpdate(int ownBuild, int build, const QString& updater,
                            const QString& infoFile, const QString& downLink)
{
    // A build equal to the own one, such as 120 and 120, is not an update.
    if (ownBuild >= build)
        return TUpdateOutcome::NoUpdate;
    if (!updater.isEmpty() && !infoFile.isEmpty())
        return TUpdateOutcome::AskRunUpdater;
    // A question whose Yes could do nothing is not asked.
    if (!IsWebUrl(downLink))
        return TUpdateOutcome::NoUpdate;
    return TUpdateOutcome::AskOpenPage;
}
