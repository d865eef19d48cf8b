/*
 * Fixtures for building file trees and capturing messages. TFixtureTree owns a QTemporaryDir and
 * turns paths relative to it into absolute ones; its writers create parent folders first and abort
 * the run on failure. SetTimes and PatternBytes give files chosen timestamps and seed-dependent
 * content. TMessageLog records posted window messages for later inspection.
 */
#pragma once

#include "platform/WindowMessage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder tree built at run time for one test, removed with it.
class TFixtureTree
{
public:
    // QVERIFY in a constructor only returns from it, so a failed temporary folder is reported but
    // the object still exists.
    TFixtureTree() { QVERIFY(fDir.isValid()); }

    QString Root() const { return fDir.path(); }
    QString Path(const QString& relative) const
    {
        return fDir.path() + QLatin1Char('/') + relative;
    }

    QString Write(const QString& relative, const QByteArray& content) const
    {
        const QString path = Path(relative);
        // Parents are created first, so a path like "a/b/c.txt" works in an empty tree; an open
        // error or a short write stops the whole run through qFatal.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write fixture file");
        return path;
    }
    QString MakeFolder(const QString& relative) const
    {
        QDir().mkpath(Path(relative));
        return Path(relative);
    }
    void HardLink(const QString& target, const QString& link) const
    {
        QDir().mkpath(QFileInfo(Path(link)).path());
        // Both names are resolved under the tree root; link() needs `target` to exist already,
        // while SymLink below accepts a dangling target.
        if (::link(QFile::encodeName(Path(target)).constData(),
                   QFile::encodeName(Path(link)).constData()) != 0)
            qFatal("cannot make hard link");
    }
    void SymLink(const QString& target, const QString& link) const
    {
        QDir().mkpath(QFileInfo(Path(link)).path());
        if (::symlink(QFile::encodeName(Path(target)).constData(),
                      QFile::encodeName(Path(link)).constData()) != 0)
            qFatal("cannot make symbolic link");
    }

private:
    QTemporaryDir fDir;
};

// Sets a file's access and modification times, in whole seconds since 1970.
inline void SetTimes(const QString& path, qint64 accessed, qint64 modified)
{
    // Zeroed first, so tv_nsec is 0 and times are whole seconds. utimensat takes the access time
    // in slot 0 and the modification time in slot 1, and flag 0 follows symbolic links.
    timespec times[2] = {};
    times[0].tv_sec = accessed;
    times[1].tv_sec = modified;
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// Bytes that differ from file to file by seed.
inline QByteArray PatternBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed is mixed into a fixed start state, then each step is a 32-bit linear congruential
    // update wrapping modulo 2^32. The byte kept is the state's top 8 bits, so the same size and
    // seed always give the same bytes.
    quint32 state = 2166136261u ^ static_cast<quint32>(seed);
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Collects posted window messages in arrival order.
class TMessageLog : public TMessageTarget
{
public:
    struct TEntry
    {
        quint32 Msg;
        quintptr WParam;
        qintptr LParam;
        QString Text;
    };
    QList<TEntry> Entries;

    // The WParam values in arrival order, so a test can compare the sequence of phases reported
    // through posted messages.
    QList<quintptr> Phases() const
    {
        QList<quintptr> phases;
        for (const TEntry& entry : Entries)
            phases.append(entry.WParam);
        return phases;
    }

protected:
    // Appends one entry per message; when the message carries text, LParam is read as a UTF-16
    // string and copied at once.
    void WindowMessage(const TWindowMessage& message) override;
};
