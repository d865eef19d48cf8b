#pragma once

#include <QStringList>

// Runs "twinscout-cli cache": shows the digest cache, or empties it with --clear.
int RunCacheCommand(const QStringList& arguments);
