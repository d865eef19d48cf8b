#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Why a ticked file is still in its place after a removal.
enum TKeepReason
{
    krLastCopy,      // no other copy of its group is left as the scan found it
    krProtected,     // it lies in a protected folder
    krChanged,       // it changed since the scan
    krFolderChanged, // a folder on its path is no longer the one the scan listed
    krNotACopy,      // its content differs from the copy that is kept
    krInUse,         // another process holds a lock on it
    krNotInBackup,   // it is not in the backup archive, so it is not removed for good
    krFailed,        // the system refused to remove it
    // Replacing by links only:
    krAlreadyLinked,   // it is already the kept copy under another name
    krOtherFileSystem, // on another file system than the kept copy, which the link cannot cross
    krNoReflink,       // its file system cannot share blocks between files
};

// The files one reason kept: how many, and the first few by name.
struct TKeptFiles
{
    TKeepReason Reason = krFailed;
    QString Text; // the reason in full, as the job gave it
    int Count = 0;
    QStringList Examples;
};

// What a removal left in place, reason by reason in the order first met. A reason whose text
// varies (what the system said) has one entry per text.
class TRemovalSummary
{
public:
    static constexpr qsizetype kExamples = 3;

    void Add(TKeepReason reason, const QString& text, const QString& path);
    // Adds what another summary holds, as if its files had been added here.
    void Merge(const TRemovalSummary& other);
    const QList<TKeptFiles>& Entries() const { return fEntries; }
    // Left on purpose, for a reason the removal checks.
    int Kept() const;
    // Refused by the system.
    int Failed() const;
    bool IsEmpty() const { return fEntries.isEmpty() && Untouched == 0; }

    // Ticked files not handled at all, since the removal was stopped.
    int Untouched = 0;

private:
    TKeptFiles& Entry(TKeepReason reason, const QString& text);

    QList<TKeptFiles> fEntries;
};
