#pragma once

#include "platform/WindowMessage.h"

#include <functional>

// Hands the messages of a worker to a window's handlers; the window itself is a widget and
// cannot be the message target too.
class TMessageRelay : public TMessageTarget
{
public:
    using THandler = std::function<qintptr(const TWindowMessage&)>;

    TMessageRelay(THandler posted, THandler sent, QObject* parent = nullptr)
        : TMessageTarget(parent), fPosted(std::move(posted)), fSent(std::move(sent))
    {
    }

protected:
    void WindowMessage(const TWindowMessage& message) override { fPosted(message); }
    qintptr SentMessage(const TWindowMessage& message) override { return fSent(message); }

private:
    THandler fPosted;
    THandler fSent;
};
