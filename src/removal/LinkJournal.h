#pragma once

#include "FileMetadata.h"
#include "LinkKind.h"

#include <QList>
#include <QString>

// One file a run replaced by a link, with what an undo needs to turn it back into a copy of
// its own and to see that the path still holds the link the run made.
struct TLinkRecord
{
    QString Path; // the replaced file
    TLinkKind Kind = TLinkKind::Reflink;
    QString KeptPath;
    // What the path holds after the run: the clone, the kept copy's inode, or the link itself.
    quint64 Device = 0;
    quint64 Inode = 0;
    // The content's size and modification time after the run (a symbolic link's: the kept
    // copy's), so that content changed since is not taken for the original's.
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    TFileMetadata Metadata; // the replaced file's
};

// The journal of one run: a file in the journal folder, one JSON object a line, each written
// and synced before its replacement happens, so that a run cut short can still be undone.
// A replacement that did not happen after all is withdrawn by a later line.
class TLinkJournal
{
public:
    explicit TLinkJournal(QString folder);
    ~TLinkJournal();
    TLinkJournal(const TLinkJournal&) = delete;
    TLinkJournal& operator=(const TLinkJournal&) = delete;

    // The journal folder under the data folder.
    static QString FolderIn(const QString& dataPath);

    // Made at the first record. False with the reason when it cannot be written.
    bool Append(const TLinkRecord& record, QString* reason);
    bool Withdraw(const QString& path);
    // Empty until the first record.
    QString FilePath() const { return fPath; }

private:
    bool WriteLine(const QByteArray& line, QString* reason);

    QString fFolder;
    QString fPath;
    int fFd = -1;
};

// The records of a journal still standing, in the order written; false when it cannot be read.
bool ReadLinkJournal(const QString& file, QList<TLinkRecord>* records, QString* reason);
// Marks the records of these paths in a written journal as no longer standing (undone).
bool WithdrawFromJournal(const QString& file, const QStringList& paths);
// The journals in a folder, newest first.
QStringList LinkJournals(const QString& folder);
