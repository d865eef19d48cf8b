#pragma once

#include <QString>

// The folder of the running program, with a trailing "/".
QString ExecutableFolder();
// The folder holding Languages/ and filters.json: the executable's folder when Languages/ is
// there (build tree, portable copy), else ../share/twinscout/ beside it (installed).
QString ProgramFolder();
