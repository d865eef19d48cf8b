#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <QObject>
#include <QString>
#include <QTimer>

// One message between threads, with the numbers a window message would carry.
struct TWindowMessage
{
    quint32 Msg = 0;
    quintptr WParam = 0;
    // For a text message this points to Text while the receiver handles it.
    qintptr LParam = 0;
    QString Text;
    // A figure some messages carry beside lParam (the size of the file being digested).
    qint64 Value = 0;
    bool HasText = false;
};

class TMessageTarget;

// The posting side of a target's message queue. Posting appends and returns at once; a null
// port posts nothing, as window handle 0 would. A port outlives its target safely: once the
// target is gone, posts are dropped.
class TMessagePort
{
public:
    TMessagePort() = default;

    explicit operator bool() const { return fQueue != nullptr; }
    void Post(quint32 msg, quintptr wParam, qintptr lParam) const;
    void PostText(quint32 msg, quintptr wParam, const QString& text, qint64 value = 0) const;
    // Sent: handled on the target's thread while the caller waits; returns the handler's
    // answer, 0 when there is no target. `text` and `value` ride beside wParam and lParam. Never call it from the target's own thread's
    // handler of a message it is waiting for.
    qintptr Send(quint32 msg, quintptr wParam, qintptr lParam, const QString& text = {},
                 qint64 value = 0) const;

private:
    friend class TMessageTarget;
    struct TQueue;
    explicit TMessagePort(std::shared_ptr<TQueue> queue) : fQueue(std::move(queue)) {}
    void Append(TWindowMessage message) const;

    std::shared_ptr<TQueue> fQueue;
};

// A receiver of posted messages, handled on its own thread in posting order. Messages are
// delivered in batches a few milliseconds apart, so a worker can post one message per file
// without waking the receiver for each. A handler may run a nested event loop (a modal
// dialog): later messages keep arriving inside it, still in order.
class TMessageTarget : public QObject
{
public:
    explicit TMessageTarget(QObject* parent = nullptr);
    ~TMessageTarget() override;

    TMessagePort Port() const;
    // Handles everything posted so far, now.
    void DrainNow();

protected:
    virtual void WindowMessage(const TWindowMessage& message) = 0;
    // A sent message; the answer goes back to the sender. By default handled like a posted one.
    virtual qintptr SentMessage(const TWindowMessage& message);
    void customEvent(QEvent* event) override;

private:
    friend class TMessagePort;

    std::shared_ptr<TMessagePort::TQueue> fQueue;
    std::deque<TWindowMessage> fTaken; // taken from the queue, not yet handled
    QTimer fDrainTimer;
};
