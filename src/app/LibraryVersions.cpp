/*
 * Pairs a fixed name with the version string each library reports at run time.
 */
#include "LibraryVersions.h"

#include "removal/LazyZip.h"

#include <QtGlobal>

QList<QPair<QString, QString>> LibraryVersions()
{
    return {{QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
            {QStringLiteral("libzip"), QString::fromLatin1(zip_libzip_version())}};
}
