#pragma once

#include <QStringList>

// Runs "twinscout-cli scan"; returns the exit status.
int RunScanCommand(const QStringList& arguments);
