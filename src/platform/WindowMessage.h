#pragma once

#include <QEvent>
#include <QString>

class QObject;

// A window message between threads: the message number is the event type, and the receiver
// sees the same wParam/lParam it would on Windows. Texts travel inside the event, so lParam
// stays readable for as long as the receiver holds the event.
class TWindowMessage : public QEvent
{
public:
    TWindowMessage(quint32 msg, quintptr wParam, qintptr lParam);
    TWindowMessage(quint32 msg, quintptr wParam, const QString& text, qint64 value);

    quint32 Msg() const { return static_cast<quint32>(type()); }

    quintptr WParam = 0;
    qintptr LParam = 0;
    // The text lParam points to, when the message carries one.
    QString Text;
    // A figure some messages carry beside lParam (the size of the file being digested).
    qint64 Value = 0;
};

// Posts and returns at once; a null target posts nothing, as window handle 0 would.
void PostMessage(QObject* target, quint32 msg, quintptr wParam, qintptr lParam);
void PostTextMessage(QObject* target, quint32 msg, quintptr wParam, const QString& text,
                     qint64 value = 0);
