#include "WindowMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

// Wakes the receiver; lies in Qt's user range, below every message number used as one.
constexpr auto kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 1);
// How long messages gather before they are handled.
constexpr int kDrainDelayMs = 15;

} // namespace

struct TMessagePort::TQueue
{
    std::mutex Lock;
    std::deque<TWindowMessage> Messages;
    TMessageTarget* Target = nullptr; // null once the target is gone
    bool WakeRequested = false;
};

void TMessagePort::Post(quint32 msg, quintptr wParam, qintptr lParam) const
{
    if (fQueue)
        Append({msg, wParam, lParam, QString(), 0, false});
}

void TMessagePort::PostText(quint32 msg, quintptr wParam, const QString& text, qint64 value) const
{
    if (fQueue)
        Append({msg, wParam, 0, text, value, true});
}

void TMessagePort::Append(TWindowMessage message) const
{
    std::lock_guard guard(fQueue->Lock);
    if (!fQueue->Target)
        return;
    fQueue->Messages.push_back(std::move(message));
    if (!fQueue->WakeRequested) {
        fQueue->WakeRequested = true;
        // Under the lock, so the target cannot be destroyed meanwhile.
        QCoreApplication::postEvent(fQueue->Target, new QEvent(kWakeEvent));
    }
}

qintptr TMessagePort::Send(quint32 msg, quintptr wParam, qintptr lParam, const QString& text,
                           qint64 value) const
{
    if (!fQueue)
        return 0;
    TMessageTarget* target = nullptr;
    {
        std::lock_guard guard(fQueue->Lock);
        target = fQueue->Target;
    }
    if (!target)
        return 0;
    // lParam is passed as given (the removal codes travel there); a text rides beside it.
    const TWindowMessage message{msg, wParam, lParam, text, value, false};
    qintptr answer = 0;
    auto handle = [target, &message, &answer] { answer = target->SentMessage(message); };
    if (target->thread() == QThread::currentThread())
        handle();
    else
        QMetaObject::invokeMethod(target, handle, Qt::BlockingQueuedConnection);
    return answer;
}

qintptr TMessageTarget::SentMessage(const TWindowMessage& message)
{
    WindowMessage(message);
    return 0;
}

TMessageTarget::TMessageTarget(QObject* parent)
    : QObject(parent), fQueue(std::make_shared<TMessagePort::TQueue>())
{
    fQueue->Target = this;
    fDrainTimer.setSingleShot(true);
    fDrainTimer.setInterval(kDrainDelayMs);
    connect(&fDrainTimer, &QTimer::timeout, this, &TMessageTarget::DrainNow);
}

TMessageTarget::~TMessageTarget()
{
    std::lock_guard guard(fQueue->Lock);
    fQueue->Target = nullptr;
    fQueue->Messages.clear();
}

TMessagePort TMessageTarget::Port() const
{
    return TMessagePort(fQueue);
}

void TMessageTarget::customEvent(QEvent* event)
{
    if (event->type() == kWakeEvent && !fDrainTimer.isActive())
        fDrainTimer.start();
}

void TMessageTarget::DrainNow()
{
    for (;;) {
        if (fTaken.empty()) {
            std::lock_guard guard(fQueue->Lock);
            if (fQueue->Messages.empty()) {
                fQueue->WakeRequested = false;
                return;
            }
            fTaken.swap(fQueue->Messages);
        }
        TWindowMessage message = std::move(fTaken.front());
        fTaken.pop_front();
        // A handler that runs a nested event loop keeps later messages flowing through the
        // timer; without a nested loop it finds nothing left when it fires.
        if (!fDrainTimer.isActive())
            fDrainTimer.start();
        if (message.HasText)
            message.LParam = reinterpret_cast<qintptr>(message.Text.utf16());
        WindowMessage(message);
    }
}
