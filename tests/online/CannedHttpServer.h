#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <type_traits>

// A whole HTTP/1.1 reply; without `announceLength` the body ends when the connection closes.
inline QByteArray HttpReply(const QByteArray& body, const QByteArray& status = "200 OK",
                            const QByteArray& extraHeaders = {}, bool announceLength = true)
{
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n";
    if (announceLength)
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return reply + extraHeaders + "Connection: close\r\n\r\n" + body;
}

inline QByteArray HttpRedirect(const QByteArray& location)
{
    return HttpReply({}, "302 Found", "Location: " + location + "\r\n");
}

// Answers each request on 127.0.0.1, once its body is in, with the canned reply of the first
// path prefix that matches, 404 when none does; an empty canned reply means not answering
// until the test writes to the held connection. Over TLS when `TServer` is a QSslServer.
template <typename TServer> class TCannedServer : public TServer
{
public:
    QList<QPair<QByteArray, QByteArray>> Replies; // path prefix, whole reply
    QList<QByteArray> Requests;                   // request line and headers of each
    QList<QByteArray> Bodies;                     // the body of each
    QList<QPointer<QTcpSocket>> Held;             // connections waiting for an answer

    TCannedServer()
    {
        QObject::connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = this->nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { Answer(socket); });
        });
    }

    QByteArray Url(const QByteArray& path = {}) const
    {
        const QByteArray scheme = std::is_base_of_v<QSslServer, TServer> ? "https" : "http";
        return scheme + "://127.0.0.1:" + QByteArray::number(this->serverPort()) + path;
    }

private:
    void Answer(QTcpSocket* socket)
    {
        QByteArray& request = fPending[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& header : request.left(end).split('\n')) {
            if (header.toLower().startsWith("content-length:"))
                length = header.mid(15).trimmed().toLongLong();
        }
        if (request.size() < end + 4 + length)
            return;
        Requests.append(request.left(end));
        Bodies.append(request.mid(end + 4));
        const QByteArray line = request.left(request.indexOf("\r\n"));
        const QByteArray path = line.split(' ').value(1);
        QByteArray reply = HttpReply("not here", "404 Not Found");
        for (const auto& [prefix, canned] : Replies) {
            if (path.startsWith(prefix)) {
                reply = canned;
                break;
            }
        }
        fPending.remove(socket);
        if (reply.isEmpty()) {
            Held.append(socket); // keeps the connection open and silent
            return;
        }
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket*, QByteArray> fPending;
};

class TCannedHttpServer : public TCannedServer<QTcpServer>
{
public:
    TCannedHttpServer() { listen(QHostAddress::LocalHost); }
};

// Runs `work` on a thread of its own while this thread keeps serving, and returns its result.
template <typename TWork> auto OnWorkerThread(TWork work)
{
    decltype(work()) result{};
    QThread* thread = QThread::create([&] { result = work(); });
    thread->start();
    while (!thread->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents();
    delete thread;
    return result;
}

// Waits for a started thread while this thread keeps serving.
inline void WaitServing(QThread& thread)
{
    while (!thread.wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // queued signals of its last moments
}
