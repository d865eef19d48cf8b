#pragma once

#include <QString>
#include <QtGlobal>

// The extended OS version record of Windows, same layout and size (284 bytes). On Linux it
// describes the running kernel: release "6.1.0-18-amd64" gives major 6, minor 1, build 0.
struct TOSVersionInfoEx
{
    quint32 OSVersionInfoSize = 0;
    quint32 MajorVersion = 0;
    quint32 MinorVersion = 0;
    quint32 BuildNumber = 0;
    quint32 PlatformId = 0;
    char16_t CSDVersion[128] = {};
    quint16 ServicePackMajor = 0;
    quint16 ServicePackMinor = 0;
    quint16 SuiteMask = 0;
    quint8 ProductType = 0;
    quint8 Reserved = 0;
};
static_assert(sizeof(TOSVersionInfoEx) == 284);

// Fills the record (its size field 284); false when the kernel release cannot be read.
bool GetOSVersionInfo(TOSVersionInfoEx& info);
bool IsOSVersionOrGreater(quint32 major, quint32 minor, quint16 servicePackMajor);
bool IsWindows7OrGreater();
// "major.minor.build", empty when the version cannot be read.
QString GetOSVersionText();
// True only in a 32-bit process on a 64-bit Windows; never here.
bool IsWow64Windows();
