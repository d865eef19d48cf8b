#pragma once

#include "platform/DateTime.h"

#include <QString>

// "1,023 Bytes", "1.50 KB", ... in the user's locale; -1 gives "-".
QString FormatSize(qint64 size);
// 16, 20, 24 or 32 for the screen's pixels per inch.
int IconSizeForDpi(double dpi);
bool FileExistsEx(const QString& path);
// Appends the folder separator unless the text is empty or already ends with it.
QString IncludeBackslash(const QString& text);
qint64 GetFileSizeByName(const QString& path);

struct TFixedFileInfo
{
    quint32 dwSignature = 0;
    quint32 dwStrucVersion = 0;
    quint32 dwFileVersionMS = 0;
    quint32 dwFileVersionLS = 0;
    quint32 dwProductVersionMS = 0;
    quint32 dwProductVersionLS = 0;
    quint32 dwFileFlagsMask = 0;
    quint32 dwFileFlags = 0;
    quint32 dwFileOS = 0;
    quint32 dwFileType = 0;
    quint32 dwFileSubtype = 0;
};
// Linux binaries carry no version resource: the program's own executable answers with the
// program's version, every other file with zeros.
TFixedFileInfo GetFileFixedVersion(const QString& path);

// Removes a file or folder to the trash, or for good; false when it is in use or the removal
// fails, with a translated `reason` and the system's error code (0 when there is none). A path
// that does not exist counts as removed.
bool DeleteToRecycleBin(const QString& path, bool toRecycleBin, QString* reason = nullptr,
                        int* error = nullptr);
bool IsFileInUse(const QString& path);
bool DeleteFileForced(const QString& path, QString* reason = nullptr, int* error = nullptr);
// The system's text for an errno value.
QString SystemErrorText(int code);
// Why a trash move failed, in the user's language.
struct TTrashError;
QString TrashErrorText(const TTrashError& error);

// Well-known folders with a trailing "/", the Linux counterparts of the system's folders.
QString ProgramFilesDir();
QString ProgramW6432Dir();
QString AppDataDir();
QString WindowsDir();
