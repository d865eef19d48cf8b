#pragma once

#include "DeletionJob.h"
#include "ScannedFile.h"

// The checks a ticked file passes before it is removed or replaced by a link, shared by the
// jobs that do either.

// The ticked files under a protected folder. They stay whatever the tick says, so each is
// added to the copies its group keeps.
QSet<const TDuplicateFile*> TakeProtectedFiles(const TCheckedFiles& files,
                                               const QStringList& protectedFolders,
                                               TKeptCopies& kept);

// A refusal with its reason; always false, so a check can return it.
// The ticked files group by group, so that a job holds one kept copy at a time.
QList<PFileData> InGroupOrder(const TCheckedFiles& files);

bool Refuse(TRefusal* refusal, TKeepReason reason, const QString& text, int code = 0);
// Why a file the scan found cannot be touched as it stands now (its state is not sfSame).
bool RefuseFor(const TScannedFile& file, TRefusal* refusal);
bool RefuseProtected(TRefusal* refusal);
bool RefuseChanged(TRefusal* refusal);
bool RefuseWithoutKeptCopy(TRefusal* refusal);
// Keeps `kept` when it is still the copy that was confirmed, else opens the first of
// `candidates` that is still as the scan found it, with a shared lock so that a second job
// that keeps another copy cannot take this one. False when none is left.
bool ConfirmKeptCopy(const QList<const TDuplicateFile*>& candidates, TScannedFile& kept);
// Only the bytes as they are now decide whether the file is a copy of the kept one.
bool RefuseUnlessSameContent(const TScannedFile& file, const TScannedFile& kept, TRefusal* refusal);
// The file is about to be acted on by its name; it must still lead to the checked file.
bool RefuseIfMovedOrChanged(const TScannedFile& file, TRefusal* refusal);
