#pragma once

#include "BackupList.h"
#include "platform/DateTime.h"

#include <atomic>
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

// Empty when an item name is an absolute, normalised path (no "", "." or ".." segment);
// else why it is refused.
QString ItemPathFault(const QString& name);

enum TExtractStatus
{
    esRestored, // every item is back at its path
    esStopped,  // FStop was set before the archive was begun; nothing written
    esFailed,   // see `error`; items refused by name stop the archive before anything is written
};

struct TExtractItem
{
    QString name; // the path it is restored to
    bool restored = false;
    QString error;
    // The path of the file with other content that stood at `name` and went to the trash to
    // make room for the item; empty when there was none.
    QString replacedToTrash;
};

struct TExtractResult
{
    TExtractStatus status = esFailed;
    QString error; // the first failure
    QList<TExtractItem> items;
};

// "replaced, the file found there went to the trash: PATH" in the user's language.
QString ReplacedToTrashText(const QString& path);

using TExtractProgress = std::function<void(qint64 itemsDone, qint64 itemCount)>;

// Writes every file item of the archive back to the full path it names: missing folders are
// made, mode bits and times are restored, and the owner too when we are root and the item
// carries one. Folders are walked down from "/" by descriptor and only trusted links are
// followed (IsTrustedLink), so an item never lands outside its path. A file in the item's place
// with other content goes to the trash once the new content is complete (`replacedToTrash`);
// a folder, link or other non-file in its place fails the item. `FStop` is read before the
// start and between files: a stop part-way answers esStopped with the files written so far,
// each of them whole; the archive still holds them all.
TExtractResult ExtractArchive(const QString& archive, const std::atomic<bool>& FStop,
                              const TExtractProgress& progress = {});

// Moves the archives to the trash; returns those that left their place (or were gone already).
// Failures are silent: the caller keeps their rows.
QStringList RecycleCheckedArchives(const QStringList& archives);

// What the restore job tells the window; all are called on the job's thread, in this order.
struct TRestoreEvents
{
    std::function<void(int count)> Started;                 // bar maximum, position 0
    std::function<void(const QString& archive)> Extracting; // the label
    std::function<void(const QString& archive)> Extracted;  // bar + 1
    // Files of the archive being restored: done of count.
    std::function<void(const QString& archive, qint64 done, qint64 count)> ItemProgress;
    std::function<void(const QString& archive, const TExtractResult& result)> Failed;
    // Takes the archives to the trash and answers those that went. Empty: RecycleCheckedArchives.
    // A dialog runs it in its own thread; keeping the archives is a function answering none.
    std::function<QStringList(const QStringList& archives)> Recycle;
    std::function<void()> Finished; // closes the wait dialog; not called after a failure
};

struct TRestoreReport
{
    TExtractStatus status = esRestored; // esStopped when FStop ended it early
    QStringList restored;
    QStringList recycled;
    // Files that stood in the items' places with other content and went to the trash, from
    // every archive begun, the failed one too.
    QStringList replacedToTrash;
    // The archive a stop came in the middle of: some of its files are back, it stays.
    QString partlyRestored;
    QString failedArchive;
    TExtractResult failure;
};

// The restore job over the ticked archives, in their order: each is extracted; when all are
// done, or FStop is set between two, the restored archives go to the trash (those not restored
// stay). The first archive that fails stops the job and none goes to the trash.
TRestoreReport RestoreCheckedArchives(const QStringList& archives, const std::atomic<bool>& FStop,
                                      const TRestoreEvents& events = {});
