#pragma once

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running copy per user. The first start holds the lock file "<name>.lock"; a later start
// finds it held, hands its folders to the first through the local socket "<folder>/<name>",
// asks it to bring its window to the front, and ends.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // `folder` empty: the user's private folder, see UserFolder.
    explicit TSingleInstance(const QString& name = QStringLiteral("TSCMutex2012"),
                             const QString& folder = {}, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True: this is the first instance. That is also the answer when no lock can be made at
    // all, since a broken lock must not keep the program from starting. False: another copy
    // holds the lock and has been asked to restore its window, if it listens yet.
    bool Acquire();
    // What a later start passes on to the first with its restore request; set before Acquire.
    void SetHandOver(const QStringList& folders, bool scan);
    // Answers later starts; called by the first instance once its main window exists.
    void Listen();
    // Drops the lock and the socket, so that a relaunched copy can take over.
    void Release();

    // XDG_RUNTIME_DIR when it is this user's private folder, else "<temp>/twinscout-<uid>",
    // made with mode 0700 when missing. Empty when neither can be trusted: a folder that
    // others could write to would let them take the lock or pose as the first instance.
    static QString UserFolder();

Q_SIGNALS:
    // Before RestoreRequested, when the later start was given folders.
    void FoldersHandedOver(const QStringList& folders, bool scan);
    void RestoreRequested();

private:
    QString SocketPath() const;
    void AskToRestore() const;
    void Accept();
    void ReadRequest(QLocalSocket* socket);

    QString fName;
    QString fFolder;
    QStringList fHandOverFolders;
    bool fHandOverScan = false;
    std::unique_ptr<QLockFile> fLock;
    QLocalServer* fServer = nullptr;
};
