#pragma once

#include <QIcon>
#include <QString>

// The picture of a ribbon command, by its name: the desktop theme's icon where one fits, else
// the program's own drawing at every size. Null for commands that show no picture (tabs,
// groups, spinners, combo boxes, the entries of a drop-down).
QIcon RibbonCommandIcon(const QString& commandName);
// The marks of the language gallery: the language in use, and every other one.
QIcon LanguageMarkIcon(bool checked);
// The support command's picture when answers are unread: its own with a red dot.
QIcon SupportUnreadIcon();
