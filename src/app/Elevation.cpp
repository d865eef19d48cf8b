#include "Elevation.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kPassedVariables[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                                        "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

// Runs in a forked copy of a process that may have other threads: only async-signal-safe calls
// from here on.
[[noreturn]] void KeepChild(char* const* argv, int report)
{
    // Copies of this process's descriptors (a display connection, for one) must not live on.
    if (report > 3)
        ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }
    if (child < 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(1);
    }
    ::close(report);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

} // namespace

bool TokenHasAdminGroup()
{
    if (::getgid() == 0 || ::getegid() == 0)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i)
        if (groups[static_cast<size_t>(i)] == 0)
            return true;
    return false;
}

bool AdminGroupEnabled()
{
    return ::geteuid() == 0;
}

TStartAction ChooseStartAction(bool tokenHasAdminGroup, bool adminGroupEnabled)
{
    return !tokenHasAdminGroup || adminGroupEnabled ? saStartNormally : saRelaunchAsAdmin;
}

QStringList RelaunchCommand(const QString& executable, const QProcessEnvironment& environment)
{
    // env by its full path: pkexec would otherwise look it up in the caller's PATH.
    QStringList command{QStringLiteral("pkexec"), QStringLiteral("/usr/bin/env")};
    for (const char* name : kPassedVariables) {
        const QString variable = QString::fromLatin1(name);
        if (environment.contains(variable))
            command.append(variable + QLatin1Char('=') + environment.value(variable));
    }
    command.append(executable);
    return command;
}

bool RelaunchAsAdmin(const QString& parameters)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (pkexec.isEmpty() || executable.isEmpty())
        return false;
    QStringList command = RelaunchCommand(executable, QProcessEnvironment::systemEnvironment());
    command.first() = pkexec;
    command.append(QProcess::splitCommand(parameters));
    return StartWithLivingParent(command);
}

bool StartWithLivingParent(const QStringList& command)
{
    if (command.isEmpty())
        return false;
    // Everything the forked copies need is prepared before the fork.
    QList<QByteArray> arguments;
    for (const QString& argument : command)
        arguments.append(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The started program reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t starter = ::fork();
    if (starter < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (starter == 0) {
        // The keeper is forked off and left behind, so that this process has no child to
        // wait for and the keeper does not depend on it.
        ::close(report[0]);
        const pid_t keeper = ::fork();
        if (keeper == 0)
            KeepChild(argv.data(), report[1]);
        ::_exit(keeper < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
