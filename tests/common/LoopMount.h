/*
 * Mounts a scratch file system in a temporary folder and unmounts it on destruction. The
 * constructor runs its checks in order: root, temporary folder, the tmpfs shortcut, loop-control,
 * mkfs binary, sparse image, mkfs, then mount. It stops at the first failure, and fSkip records
 * why. Run executes each external command and stores its stderr as the skip reason when it fails.
 * Tests check IsMounted and otherwise skip with SkipReason.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

// A fresh file system of one type mounted for a test: an image on a loop device (btrfs, xfs,
// ext4) or a tmpfs. Unmounted and removed with the object. Needs root and loop devices; where
// they are missing, SkipReason says why and nothing is mounted.
class TLoopMount
{
public:
    explicit TLoopMount(const QString& type) : fType(type)
    {
        // mount needs effective user id 0; without it the test skips instead of failing.
        if (geteuid() != 0) {
            fSkip = QStringLiteral("mounting a %1 image needs root").arg(type);
            return;
        }
        if (!fDir.isValid() || !QDir().mkpath(MountPoint())) {
            fSkip = QStringLiteral("no temporary folder for the %1 image").arg(type);
            return;
        }
        // tmpfs needs no image or mkfs: it is mounted straight away with a 16 MiB limit.
        if (type == u"tmpfs") {
            fMounted = Run("mount", {"-t", "tmpfs", "-o", "size=16m", "tmpfs", MountPoint()});
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/loop-control"))) {
            fSkip = QStringLiteral("no loop devices here for the %1 image").arg(type);
            return;
        }
        // Only these system folders are searched, since the mkfs tools usually live in sbin
        // folders that may not be on PATH.
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.") + type,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        if (mkfs.isEmpty()) {
            fSkip = QStringLiteral("mkfs.%1 is not installed (scripts/install-deps.sh)").arg(type);
            return;
        }
        // The smallest each mkfs accepts; the image is sparse, so it costs little.
        const qint64 megabytes = type == u"btrfs" ? 120 : type == u"xfs" ? 300 : 32;
        QFile image(Image());
        // resize extends the fresh empty file without writing data; for xfs that is 300 × 1024 ×
        // 1024 = 314,572,800 bytes.
        if (!image.open(QIODevice::WriteOnly) || !image.resize(megabytes * 1024 * 1024)) {
            fSkip = QStringLiteral("cannot make the %1 image").arg(type);
            return;
        }
        image.close();
        QStringList options{QStringLiteral("-q")};
        // xfs gets reflink turned on explicitly. ext4 replaces the options with -q -F, where -F
        // makes mkfs.ext4 accept a regular file instead of a block device.
        if (type == u"xfs")
            options << QStringLiteral("-m") << QStringLiteral("reflink=1");
        if (type == u"ext4")
            options = {QStringLiteral("-q"), QStringLiteral("-F")};
        // On failure Run has already set fSkip, so fMounted stays false and the destructor
        // unmounts nothing.
        if (!Run(mkfs, options << Image()))
            return;
        // mount -o loop attaches the image to a free loop device itself.
        fMounted = Run("mount", {"-o", "loop", Image(), MountPoint()});
    }
    ~TLoopMount()
    {
        // Only a successful mount is undone. fDir is destroyed after this body runs, so the mount
        // point is empty again before the folder and image are removed.
        if (fMounted)
            Run("umount", {MountPoint()});
    }
    // Copying is deleted because two copies would each unmount the same mount point.
    TLoopMount(const TLoopMount&) = delete;
    TLoopMount& operator=(const TLoopMount&) = delete;

    bool IsMounted() const { return fMounted; }
    QString SkipReason() const { return fSkip; }
    QString Path(const QString& relative) const { return MountPoint() + u'/' + relative; }

private:
    QString Image() const { return fDir.filePath(QStringLiteral("image")); }
    QString MountPoint() const { return fDir.filePath(QStringLiteral("mnt")); }
    // Each external command gets up to 60 s; success means a normal exit with code 0.
    bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        // The failing command line and its trimmed stderr become the skip reason, replacing any
        // earlier one.
        fSkip = QStringLiteral("%1 %2 failed: %3")
                    .arg(program, arguments.join(u' '),
                         QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }

    QString fType;
    QTemporaryDir fDir;
    QString fSkip;
    bool fMounted = false;
};
