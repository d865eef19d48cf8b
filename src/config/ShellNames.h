#pragma once

#include <QString>

// What the desktop calls a location: "LABEL (/media/stick)" for a labelled mount point, else
// the path itself; empty when nothing is there.
QString ShellDisplayName(const QString& path);
// The desktop's type name for a file of that name ("PNG image"), from the name alone; "File"
// in the user's language when it is unknown, empty for no name.
QString ShellTypeName(const QString& path);
