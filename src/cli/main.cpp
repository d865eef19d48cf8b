#include "ScanCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

namespace {

void PrintUsage(FILE* to)
{
    fputs("usage: twinscout-cli COMMAND [options]\n"
          "commands:\n"
          "  scan [options] FOLDER...   find duplicate files (scan --help for options)\n",
          to);
}

// The walk keeps one folder open per level of depth.
void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Twinscout"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TWINSCOUT_VERSION));
    RaiseOpenFileLimit();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString command = arguments.takeFirst();
    if (command == u"scan")
        return RunScanCommand(arguments);
    if (command == u"--help" || command == u"-h" || command == u"help") {
        PrintUsage(stdout);
        return 0;
    }
    if (command == u"--version") {
        printf("twinscout-cli %s\n", TWINSCOUT_VERSION);
        return 0;
    }
    fprintf(stderr, "twinscout-cli: unknown command: %s\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
