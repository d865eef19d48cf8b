// Posted messages: order across threads, nested event loops in a handler, and ports that
// outlive their target.
#include "platform/WindowMessage.h"

#include <QEventLoop>
#include <QtTest>
#include <thread>

namespace {

// Runs a nested event loop on the first message, as a modal dialog would, until the last.
class TModalReceiver : public TMessageTarget
{
public:
    // Every WParam in the order handled, including those handled while the nested loop runs.
    QList<quintptr> Received;
    // Only the WParams handled while InLoop is true, that is, inside the loop started for message
    // 1.
    QList<quintptr> ReceivedInsideLoop;
    quintptr Last = 0;
    bool InLoop = false;

protected:
    // Re-entered from loop.exec(): message 1 starts the loop, the next messages are delivered
    // inside it, and the one equal to Last quits it, so the call for message 1 returns only after
    // Last is handled.
    void WindowMessage(const TWindowMessage& message) override
    {
        Received.append(message.WParam);
        if (InLoop)
            ReceivedInsideLoop.append(message.WParam);
        if (message.WParam == 1) {
            QEventLoop loop;
            // Set before exec so the nested calls for later messages can reach this loop to quit
            // it.
            fLoop = &loop;
            InLoop = true;
            loop.exec();
            InLoop = false;
        } else if (message.WParam == Last && fLoop) {
            fLoop->quit();
        }
    }

private:
    QEventLoop* fLoop = nullptr;
};

} // namespace

class TestWindowMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderKeptThroughANestedLoop();
    void textTravelsWithTheMessage();
    void portOutlivesItsTarget();
};

void TestWindowMessage::orderKeptThroughANestedLoop()
{
    TModalReceiver receiver;
    receiver.Last = 5000;
    const TMessagePort port = receiver.Port();
    // Posts come from a thread of their own, so the order checked below is the order across
    // threads.
    std::thread poster([&port] {
        for (quintptr i = 1; i <= 5000; ++i)
            port.Post(0x0DA2, i, 0);
    });
    // The count reaches 5000 inside the handler for message 1; qWaitFor sees it once Last quits
    // the nested loop, or gives up after 10 s.
    QVERIFY(QTest::qWaitFor([&receiver] { return receiver.Received.size() == 5000; }, 10000));
    poster.join();
    QList<quintptr> expected;
    for (quintptr i = 1; i <= 5000; ++i)
        expected.append(i);
    QCOMPARE(receiver.Received, expected);
    // mid(1) is 2 to 5000: all but the first message arrive inside the nested loop.
    QCOMPARE(receiver.ReceivedInsideLoop, expected.mid(1));
}

void TestWindowMessage::textTravelsWithTheMessage()
{
    class TTextReceiver : public TMessageTarget
    {
    public:
        QString Text;
        qint64 Value = 0;

    protected:
        void WindowMessage(const TWindowMessage& message) override
        {
            // Without a size, fromUtf16 reads up to a terminating zero, so LParam must point at
            // zero-terminated UTF-16 text.
            Text = QString::fromUtf16(reinterpret_cast<const char16_t*>(message.LParam));
            Value = message.Value;
        }
    } receiver;
    // The é characters check that non-ASCII text survives; 42 must come back in Value.
    receiver.Port().PostText(0x0DA2, 4, QStringLiteral("/tmp/\u00e9t\u00e9.txt"), 42);
    receiver.DrainNow();
    QCOMPARE(receiver.Text, QStringLiteral("/tmp/\u00e9t\u00e9.txt"));
    QCOMPARE(receiver.Value, 42);
}

void TestWindowMessage::portOutlivesItsTarget()
{
    TMessagePort port;
    port.Post(1, 2, 3); // a null port posts nothing
    {
        TModalReceiver receiver;
        port = receiver.Port();
        QVERIFY(bool(port));
    }
    port.Post(0x0DA2, 9, 0); // dropped: the target is gone
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestWindowMessage)
#include "tst_windowmessage.moc"
