#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Administrator rights on Linux: the administrators are the group with id 0, and a process
// runs with those rights switched on when its effective user is root.

// True when group 0 is the real or effective group or one of the supplementary groups.
bool TokenHasAdminGroup();
// True when the process runs as root.
bool AdminGroupEnabled();

enum TStartAction
{
    saStartNormally,
    saRelaunchAsAdmin
};

// Only an administrator whose process runs without the rights is relaunched.
TStartAction ChooseStartAction(bool tokenHasAdminGroup, bool adminGroupEnabled);

// "pkexec /usr/bin/env NAME=value ... <executable>". pkexec clears the environment, so the
// variables the new copy needs to reach the display are handed over, each only when set.
QStringList RelaunchCommand(const QString& executable, const QProcessEnvironment& environment);

// Starts this executable again through pkexec; `parameters` are appended as further arguments.
// True when pkexec has started. The caller may end at once.
bool RelaunchAsAdmin(const QString& parameters = {});

// Starts `command` (its first item a full path) under a small keeper process that waits for it.
// pkexec asks polkit about its parent and refuses to run once that parent has ended, so the
// parent must not be the caller, which ends right after the relaunch. True when the program
// has started; false when it could not be executed.
bool StartWithLivingParent(const QStringList& command);
