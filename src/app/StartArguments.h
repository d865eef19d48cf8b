#pragma once

#include <QString>
#include <QStringList>

// What the desktop program was started with: folders to choose (a file manager's "Open with"
// and the desktop entry's action pass them), whether to scan them at once, or a request for
// the usage or the version.
struct TStartArguments
{
    // Existing folders, absolute and clean, each once, in the order given.
    QStringList Folders;
    // Given but not taken: files, missing paths, URLs of other schemes. The program compares
    // folders; a file's own folder would search far more than was pointed at.
    QStringList Rejected;
    // Saved results (*.tsresult files) to open; the first is shown.
    QStringList ResultFiles;
    QStringList UnknownOptions;
    bool Scan = false;
    bool Help = false;
    bool Version = false;
};

// `arguments` without the program's name; Qt's own options already taken out. Paths may be
// relative to the current folder or file:// URLs; after "--" everything is a path.
TStartArguments ParseStartArguments(const QStringList& arguments);

// The folders among `paths` (paths or file:// URLs) as ParseStartArguments takes them; the
// others go to `rejected` when given.
QStringList FoldersFromArguments(const QStringList& paths, QStringList* rejected = nullptr);

// The saved results among `paths` (paths or file:// URLs): regular files named *.tsresult,
// absolute and clean.
QStringList ResultFilesFromArguments(const QStringList& paths);

// The usage text of `twinscout`; the manual page is checked against it.
QString StartUsage();
