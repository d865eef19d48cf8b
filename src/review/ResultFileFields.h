#pragma once

#include "search/DuplicateFile.h"

// Names shared by the writer and the reader of result files.
constexpr const char* kFieldPath = "path";
constexpr const char* kFieldPathBytes = "path_bytes"; // base64, for a path that is not UTF-8

// "name", "size", "md5", "md5_part", "picture".
const char* ModeName(TDuplicateType mode);
// False for a name no version of the format knows.
bool ModeFromName(const QString& name, TDuplicateType* mode);
