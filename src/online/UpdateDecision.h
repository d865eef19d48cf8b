#pragma once

#include <QString>

// What follows an update check, before the user is asked.
enum class TUpdateOutcome
{
    NoUpdate,      // own build current, or nothing safe to offer
    AskRunUpdater, // ask; Yes starts the updater beside the program and ends the program
    AskOpenPage,   // ask; Yes opens the download page in the browser
};

// The updater beside the program when it is there and executable, else empty. It is started
// with two arguments: the saved reply, then the current language file.
QString LiveUpdatePath(const QString& programFolder);
// `build` is the newest build the service named (the own build after a failed check).
// `updater` is LiveUpdatePath's answer; it is offered only with a saved reply (`infoFile`) to
// read. The download page is opened only when it is an http(s) address: a reply must never
// make the program open anything else.
TUpdateOutcome DecideUpdate(int ownBuild, int build, const QString& updater,
                            const QString& infoFile, const QString& downLink);
