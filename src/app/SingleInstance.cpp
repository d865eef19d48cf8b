#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A later start sends "folder <percent-encoded path>" lines and "scan", then "restore".
const QByteArray kRestoreRequest = QByteArrayLiteral("restore\n");
const QByteArray kFolderRequest = QByteArrayLiteral("folder ");
const QByteArray kScanRequest = QByteArrayLiteral("scan\n");
const char* const kPendingFolders = "twinscoutFolders";
const char* const kPendingScan = "twinscoutScan";
// A second start must end promptly even when the first one is busy.
constexpr int kRequestTimeoutMs = 1000;
// A client that connects and says nothing is dropped after this long.
constexpr int kIdleClientMs = 5000;
// A path of PATH_MAX bytes, every one percent-encoded.
constexpr qint64 kLongestRequest = 3 * 4096 + 16;
constexpr qsizetype kMostFolders = 256;

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

bool PeerIsThisUser(const QLocalSocket* socket)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

TSingleInstance::TSingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent), fName(name), fFolder(folder.isEmpty() ? UserFolder() : folder)
{
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

QString TSingleInstance::UserFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(QFile::encodeName(runtime)))
        return QDir::cleanPath(runtime);
    const QString own =
        QDir::tempPath() + QStringLiteral("/twinscout-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(own);
    // The umask may have narrowed the mode; an existing folder is taken only as it is.
    if (::mkdir(native.constData(), 0700) == 0)
        ::chmod(native.constData(), 0700);
    return IsPrivateFolder(native) ? own : QString();
}

QString TSingleInstance::SocketPath() const
{
    return fFolder + QLatin1Char('/') + fName;
}

bool TSingleInstance::Acquire()
{
    if (fLock)
        return true;
    if (fFolder.isEmpty())
        return true;
    auto lock =
        std::make_unique<QLockFile>(fFolder + QLatin1Char('/') + fName + QStringLiteral(".lock"));
    // The first instance may run for days: only a lock whose process has ended is stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        fLock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true;
    AskToRestore();
    return false;
}

void TSingleInstance::SetHandOver(const QStringList& folders, bool scan)
{
    fHandOverFolders = folders.mid(0, kMostFolders);
    fHandOverScan = scan;
}

void TSingleInstance::AskToRestore() const
{
    // While the first instance is still creating its window nothing listens: the connection
    // fails at once and this start simply ends.
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kRequestTimeoutMs))
        return;
    // Encoded, so a name holding a line break stays one request.
    for (const QString& folder : fHandOverFolders)
        socket.write(kFolderRequest + folder.toUtf8().toPercentEncoding("/") + '\n');
    if (fHandOverScan)
        socket.write(kScanRequest);
    socket.write(kRestoreRequest);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kRequestTimeoutMs)) {
    }
    socket.disconnectFromServer();
}

void TSingleInstance::Listen()
{
    if (!fLock || fServer)
        return;
    // Whoever held the lock before is gone, so a socket file left here is stale.
    QLocalServer::removeServer(SocketPath());
    fServer = new QLocalServer(this);
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!fServer->listen(SocketPath())) {
        delete fServer;
        fServer = nullptr;
        return;
    }
    connect(fServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = fServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        QTimer::singleShot(kIdleClientMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // The request may have arrived together with the connection.
        if (socket->bytesAvailable() > 0)
            ReadRequest(socket);
    }
}

void TSingleInstance::ReadRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kLongestRequest + 1);
        if (line.startsWith(kFolderRequest) && line.endsWith('\n')) {
            QStringList folders = socket->property(kPendingFolders).toStringList();
            if (folders.size() < kMostFolders)
                folders.append(QString::fromUtf8(
                    QByteArray::fromPercentEncoding(line.mid(kFolderRequest.size()).chopped(1))));
            socket->setProperty(kPendingFolders, folders);
        } else if (line == kScanRequest) {
            socket->setProperty(kPendingScan, true);
        } else if (line == kRestoreRequest) {
            const QStringList folders = socket->property(kPendingFolders).toStringList();
            const bool scan = socket->property(kPendingScan).toBool();
            socket->disconnectFromServer();
            if (!folders.isEmpty())
                Q_EMIT FoldersHandedOver(folders, scan);
            Q_EMIT RestoreRequested();
            return;
        }
    }
    if (socket->bytesAvailable() > kLongestRequest)
        socket->abort();
}

void TSingleInstance::Release()
{
    if (fServer) {
        fServer->close();
        delete fServer;
        fServer = nullptr;
    }
    fLock.reset();
}
