#pragma once

#include <functional>
#include <QHash>
#include <QList>
#include <QString>
#include <span>

// An action command and the operation it starts.
struct TDispatchedAction
{
    unsigned Id = 0;
    const char* Operation = ""; // the operation's name, for messages and tests
    int Argument = -1;          // the export kind for the export commands, else -1
};

// The action commands the dispatcher serves, in id order.
std::span<const TDispatchedAction> DispatchedActions();
// nullptr for a command the dispatcher does not serve.
const TDispatchedAction* FindDispatchedAction(unsigned id);

enum TDispatchResult
{
    drDone,
    drNotAvailableYet, // served, but its operation does not exist yet
    drUnknown,         // not an action the dispatcher serves
};

// Runs the operation of an action command. Every action starts as not available yet and
// becomes available when the window binds its operation, so a command whose operation comes
// later is never silently dead: the window disables it and says why.
class TActionDispatcher
{
public:
    using THandler = std::function<void()>;

    // False for an id the dispatcher does not serve; an empty handler leaves it unavailable.
    bool Bind(unsigned id, THandler handler);
    void MarkNotAvailableYet(unsigned id);
    bool IsAvailable(unsigned id) const;
    // The served actions without an operation, in id order.
    QList<unsigned> NotAvailableYet() const;
    TDispatchResult Dispatch(unsigned id) const;

private:
    QHash<unsigned, THandler> fHandlers;
};

// The tooltip of a command whose operation is not available yet.
QString NotAvailableYetHint();
