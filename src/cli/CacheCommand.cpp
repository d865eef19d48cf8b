/*
 * Runs "twinscout-cli cache", which shows the digest cache's path, size and entry count, or
 * empties it when --clear is given. The only arguments accepted are none or exactly "--clear";
 * anything else is a usage error.
 */
#include "CacheCommand.h"

#include "CommandUsage.h"
#include "config/TerminalText.h"
#include "ErrorLine.h"
#include "search/DigestCache.h"

#include <cstdio>
#include <QFileInfo>
#include <QLocale>

int RunCacheCommand(const QStringList& arguments)
{
    if (AsksForHelp(arguments))
        return PrintHelp(CacheUsage());
    const bool clear = arguments == QStringList{QStringLiteral("--clear")};
    if (!arguments.isEmpty() && !clear)
        return PrintUsageError(CacheUsage());
    const QString path = TDigestCache::DefaultPath();
    // The stats start with only the path set; when no cache file exists, the other fields keep
    // their defaults.
    TDigestCache::TStats stats;
    stats.Path = path;
    // Looking needs no database; only one that is there is opened.
    if (QFileInfo::exists(path)) {
        TDigestCache cache(path);
        if (!cache.Open()) {
            PrintError(
                QStringLiteral("cannot open the digest cache %1").arg(EscapedFileName(path)));
            return 1;
        }
        if (clear && !cache.Clear()) {
            PrintError(
                QStringLiteral("cannot clear the digest cache %1").arg(EscapedFileName(path)));
            return 1;
        }
        stats = cache.Stats();
    }
    // Clearing reports success even when no cache file existed, since there was nothing to empty.
    if (clear) {
        printf("digest cache cleared: %s\n", EscapedFileName(path).toLocal8Bit().constData());
        return 0;
    }
    // QLocale::c() gives the same size text whatever the user's locale is.
    const QString size = QLocale::c().formattedDataSize(stats.Bytes);
    printf("path: %s\nsize: %s (%lld bytes)\nentries: %lld\n",
           EscapedFileName(stats.Path).toLocal8Bit().constData(), size.toLocal8Bit().constData(),
           static_cast<long long>(stats.Bytes), static_cast<long long>(stats.Entries));
    return 0;
}
