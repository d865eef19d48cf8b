/*
 * Builds a Windows-shaped version record from the Linux kernel release that uname reports, and
 * answers version queries from it. The release is parsed once and kept in a function-local static,
 * so every later query reads the same copy. GetOSVersionInfo copies that record out,
 * IsOSVersionOrGreater compares major, then minor, then service pack, and GetOSVersionText prints
 * major.minor.build. The platform is always NT workstation, and the service pack fields stay zero.
 */
#include "WindowsVersions.h"

#include <QByteArray>
#include <QList>
#include <sys/utsname.h>

namespace {

constexpr quint32 kVerPlatformWin32Nt = 2;
constexpr quint8 kVerNtWorkstation = 1;

// Read once, as the system function is looked up once and kept.
struct TKernelVersion
{
    bool Known = false;
    TOSVersionInfoEx Info;
};

// The leading digits of one dot-separated part: "0-18-amd64" counts as 0.
bool LeadingNumber(const QByteArray& part, quint32& number)
{
    // Counts the digits at the start of the part; a missing or empty part, or one that starts with
    // a letter, gives false.
    qsizetype digits = 0;
    while (digits < part.size() && part.at(digits) >= '0' && part.at(digits) <= '9')
        ++digits;
    bool ok = false;
    number = part.left(digits).toUInt(&ok);
    return ok;
}

TKernelVersion ReadKernelVersion()
{
    TKernelVersion version;
    struct utsname names
    {
    };
    if (uname(&names) != 0)
        return version;
    const QList<QByteArray> parts = QByteArray(names.release).split('.');
    TOSVersionInfoEx& info = version.Info;
    info.OSVersionInfoSize = sizeof(TOSVersionInfoEx);
    info.PlatformId = kVerPlatformWin32Nt;
    info.ProductType = kVerNtWorkstation;
    // Only the major number decides whether the version is known; a missing or non-numeric minor
    // or build becomes 0, so release "6" gives 6.0.0.
    version.Known = LeadingNumber(parts.value(0), info.MajorVersion);
    if (version.Known && !LeadingNumber(parts.value(1), info.MinorVersion))
        info.MinorVersion = 0;
    if (version.Known && !LeadingNumber(parts.value(2), info.BuildNumber))
        info.BuildNumber = 0;
    return version;
}

const TKernelVersion& KernelVersion()
{
    // The language makes this initialisation happen once, even with concurrent first calls.
    static const TKernelVersion version = ReadKernelVersion();
    return version;
}

} // namespace

bool GetOSVersionInfo(TOSVersionInfoEx& info)
{
    const TKernelVersion& version = KernelVersion();
    if (!version.Known)
        return false;
    info = version.Info;
    return true;
}

bool IsOSVersionOrGreater(quint32 major, quint32 minor, quint16 servicePackMajor)
{
    TOSVersionInfoEx info;
    if (!GetOSVersionInfo(info))
        return false;
    // Kernel 6.1 asked for (5, 10, 0) answers true at the major step. Asked for (6, 1, 1), it
    // answers false, because the service pack is never set.
    if (info.MajorVersion != major)
        return info.MajorVersion > major;
    if (info.MinorVersion != minor)
        return info.MinorVersion > minor;
    return info.ServicePackMajor >= servicePackMajor;
}

// Linux always takes the modern path; a 5.x kernel must not choose the pre-Windows 7 code.
bool IsWindows7OrGreater()
{
    return true;
}

QString GetOSVersionText()
{
    TOSVersionInfoEx info;
    if (!GetOSVersionInfo(info))
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(info.MajorVersion)
        .arg(info.MinorVersion)
        .arg(info.BuildNumber);
}

bool IsWow64Windows()
{
    return false;
}
