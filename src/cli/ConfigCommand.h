#pragma once

#include <QStringList>

// Runs "twinscout-cli config"; returns the exit status.
int RunConfigCommand(const QStringList& arguments);
