#pragma once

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

    // `path` as the walk reached it, with or without a trailing "/".
    bool IsSkippedFolder(const QString& path) const;

private:
    QString fWindowsFolder;
    QString fHomeTrash;
};

// The user's excluded folders, matched with or without a trailing "/".
class TExcludedFolders
{
public:
    explicit TExcludedFolders(const QStringList& folders);
    bool Contains(const QString& path) const;

private:
    QSet<QString> fFolders;
};
