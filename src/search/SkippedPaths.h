#pragma once

#include <mutex>
#include <QList>
#include <QString>

// Why the search passed something by that might have held copies.
enum TSkipReason : quint8
{
    skFolderUnreadable, // a folder that cannot be opened or listed
    skFileUnreadable,   // a file that cannot be examined or read
    skNameNotUtf8,      // a name that is not valid UTF-8, which the program cannot show or remove
    skPathUnhandled,    // a path the system refuses to handle (too long, too deep)
    skFolderExcluded,   // a chosen folder that lies in a folder the user excluded
    skFolderNeverSearched, // a chosen folder the search never enters (system, trash)
};

struct TSkippedPath
{
    TSkipReason Reason = skFileUnreadable;
    QString Path;   // as far as it can be shown; bytes that are not UTF-8 are replaced
    int Error = 0;  // errno, when the system gave one
    QString Detail; // the excluded folder that holds a chosen one
};

// Collected from the search's threads; a few at most in a healthy tree.
class TSkippedPaths
{
public:
    void Add(TSkipReason reason, const QString& path, int error = 0,
             const QString& detail = QString());
    QList<TSkippedPath> List() const;
    int Count(TSkipReason reason) const;
    bool IsEmpty() const;
    void Clear();

private:
    mutable std::mutex fLock;
    QList<TSkippedPath> fList;
};

// "cannot read folder: Permission denied" and the like, in the user's language.
QString SkipReasonText(const TSkippedPath& skipped);
