#pragma once

#include <QStringList>

// "twinscout-cli backups [--backup-dir DIR]": the backup archives with date, size and files.
int RunBackupsCommand(const QStringList& arguments);
// "twinscout-cli restore [--keep-archive] ARCHIVE...": puts the files back where they came
// from, then moves the archives to the trash unless they are to be kept.
int RunRestoreCommand(const QStringList& arguments);
