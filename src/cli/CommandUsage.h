#pragma once

#include <QString>
#include <QStringList>

// The usage text of the program and of each command: printed for --help and after a usage
// error. The manual page and the shell completions are checked against these texts.
QString MainUsage();
QString ConfigUsage();
QString CacheUsage();
QString BackupsUsage();
QString RestoreUsage();
QString UndoLinksUsage();

// "-h" or "--help" among the arguments, before any "--".
bool AsksForHelp(const QStringList& arguments);
// The usage on standard output; the exit status of a help request.
int PrintHelp(const QString& usage);
// The usage on standard error; the exit status of bad usage.
int PrintUsageError(const QString& usage);
