#pragma once

#include <QString>
#include <QStringList>

// The program's own libraries that it loads only when a feature needs them (the web windows,
// the media readers): where they are looked for, beside the program (the build tree, a
// portable copy) and then in the installed library folder, found from the program's folder.
QStringList PrivateLibraryCandidates(const QString& fileName);

// `symbol` of the first of `candidates` that loads; null when none does. The library stays
// loaded. A library that is there but does not load is reported on standard error.
QFunctionPointer ResolvePrivateLibrary(const QStringList& candidates, const char* symbol);
