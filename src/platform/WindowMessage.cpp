#include "WindowMessage.h"

#include <QCoreApplication>

TWindowMessage::TWindowMessage(quint32 msg, quintptr wParam, qintptr lParam)
    : QEvent(static_cast<QEvent::Type>(msg)), WParam(wParam), LParam(lParam)
{
}

TWindowMessage::TWindowMessage(quint32 msg, quintptr wParam, const QString& text, qint64 value)
    : QEvent(static_cast<QEvent::Type>(msg)), WParam(wParam), Text(text), Value(value)
{
    LParam = reinterpret_cast<qintptr>(Text.utf16());
}

void PostMessage(QObject* target, quint32 msg, quintptr wParam, qintptr lParam)
{
    if (target)
        QCoreApplication::postEvent(target, new TWindowMessage(msg, wParam, lParam));
}

void PostTextMessage(QObject* target, quint32 msg, quintptr wParam, const QString& text,
                     qint64 value)
{
    if (target)
        QCoreApplication::postEvent(target, new TWindowMessage(msg, wParam, text, value));
}
