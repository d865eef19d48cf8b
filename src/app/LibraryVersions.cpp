#include "LibraryVersions.h"

#include <QtGlobal>
#include "removal/LazyZip.h"

QList<QPair<QString, QString>> LibraryVersions()
{
    return {{QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
            {QStringLiteral("libzip"), QString::fromLatin1(zip_libzip_version())}};
}
