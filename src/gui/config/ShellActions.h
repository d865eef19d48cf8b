#pragma once

#include <QIcon>
#include <QString>

// The desktop's icon for a file of that name (by its type, without opening it); a null icon
// when the theme has none.
QIcon ShellIconForPath(const QString& path, int size);
// Opens a file with its program, or an address in the browser; false for a blank text or when
// the desktop has no program to hand it to.
bool OpenDocument(const QString& text);
// The file manager's properties of the file; false when no file manager took the request.
bool ShowPropertiesOf(const QString& path);
// The file manager opens the file's folder with the file selected, or at least the folder;
// false when neither could be shown.
bool ShowInFolder(const QString& path);
