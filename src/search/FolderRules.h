#pragma once

#include "platform/MountTable.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// Sorts the folders (case ignored, the user's locale order) and drops every folder that equals
// or lies inside another listed folder. Folder names are compared with their letter case.
QStringList RemoveNestedPaths(const QStringList& paths);

// True when `inner` is `outer` or lies below it.
bool IsSameOrInside(const QString& inner, const QString& outer);

// Folders the walk never enters, besides the user's exclusions.
class TFolderSkipRules
{
public:
    // `windowsFolder` is the system folder token's value; `homeTrash` the user's trash folder.
    TFolderSkipRules(const QString& windowsFolder, const QString& homeTrash);
    // The defaults of this machine.
    static TFolderSkipRules ForThisSystem();

    // `path` as the walk reached it, with or without a trailing "/". The system folder is one of
    // the default exclusions: `withDefaults` false lets the walk enter it.
    bool IsSkippedFolder(const QString& path, bool withDefaults = true) const;
    // A folder never searched, not even when chosen: pseudo file systems and trash folders.
    bool IsNeverEntered(const QString& path) const;

private:
    QString fWindowsFolder;
    QString fHomeTrash;
};

// Excluded folders, matched by path with or without a trailing "/", and by what they are
// (device and inode), so that a link or a bind mount does not lead into one.
class TExcludedFolders
{
public:
    explicit TExcludedFolders(const QStringList& folders);
    bool IsEmpty() const { return fListed.isEmpty(); }
    bool Contains(const QString& path) const;
    bool ContainsFolder(quint64 device, quint64 inode) const;
    // The listed folder that `path` is or lies in, by its path or by where it really lies;
    // empty when there is none.
    QString Enclosing(const QString& path, const TMountTable& mounts) const;

private:
    QSet<QString> fFolders;
    QStringList fListed;
    QSet<QPair<quint64, quint64>> fIds;
};

// The folders excluded unless the user chooses them: the system's and the program's own.
QStringList DefaultExclusions();
// Splits `folders` into the user's own exclusions and the default ones.
void SplitExclusions(const QStringList& folders, QStringList* own, QStringList* defaults);
