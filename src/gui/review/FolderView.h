#pragma once

#include "folders/FolderComparison.h"

#include <QList>
#include <QTreeWidget>

// The "Folders" view of a result: groups of equal folders and folders inside others, each
// folder with its size, files and what removing it frees. A folder has a check box; ticking it
// asks the window to tick its files.
class TFolderView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TFolderView(QWidget* parent = nullptr);

    void Fill(const TFolderComparison& comparison);
    // One line instead of folders: why there are none.
    void ShowNote(const QString& note);
    // The column titles in the current language.
    void Retranslate();
    QList<const TFolderEntry*> TickedFolders() const;
    // Takes a folder out of the list once it is gone from the disk.
    void RemoveFolder(const TFolderEntry* folder);

Q_SIGNALS:
    void FolderTicked(const TFolderEntry* folder, bool ticked);

private:
    QTreeWidgetItem* AddFolder(QTreeWidgetItem* group, const TComparedFolder& folder);
    void ItemChanged(QTreeWidgetItem* item, int column);
};
