// The dispatcher of the ribbon's action commands: each reaches its own operation, and one whose
// operation does not exist yet says so instead of doing nothing.
#include "ribbon/ActionDispatcher.h"
#include "ribbon/CommandTable.h"

#include <QtTest>

using namespace RibbonIds;

// Each slot checks the dispatcher against the shared command table and DispatchedActions, so the
// counts depend on that table.
class TestActionDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesTheActionsOfTheTable();
    void everyActionStartsNotAvailable();
    void eachActionReachesItsOwnOperation();
    void onlyServedActionsCanBeBound();
    void anOperationMayUnbindItself();
    void exportKinds_data();
    void exportKinds();
};

void TestActionDispatcher::servesTheActionsOfTheTable()
{
    // Select None and the backup-folder button have handlers of their own.
    const QList<unsigned> ownHandlers = {Cmd_SelectNone, cmd_browser};
    int actions = 0;
    for (const TRibbonCommand& command : RibbonCommands()) {
        if (command.CommandClass != ccAction)
            continue;
        ++actions;
        const bool served = FindDispatchedAction(command.Id) != nullptr;
        // The comparison demands that a command is served exactly when it is not one of the own
        // handlers, and command.Name names the failing command.
        QVERIFY2(served != ownHandlers.contains(command.Id), command.Name);
    }
    // The count makes sure the dispatched list holds no more actions than the table's served ones.
    QCOMPARE(qsizetype(DispatchedActions().size()), qsizetype(actions - ownHandlers.size()));
    for (const TDispatchedAction& action : DispatchedActions())
        QVERIFY(*action.Operation);
}

void TestActionDispatcher::everyActionStartsNotAvailable()
{
    // A fresh dispatcher has nothing bound, so every served id reports drNotAvailableYet, and
    // NotAvailableYet lists them in the order of DispatchedActions.
    const TActionDispatcher dispatcher;
    QList<unsigned> all;
    for (const TDispatchedAction& action : DispatchedActions()) {
        all.append(action.Id);
        QVERIFY(!dispatcher.IsAvailable(action.Id));
        QCOMPARE(dispatcher.Dispatch(action.Id), drNotAvailableYet);
    }
    QCOMPARE(dispatcher.NotAvailableYet(), all);
    QVERIFY(!NotAvailableYetHint().isEmpty());
}

void TestActionDispatcher::eachActionReachesItsOwnOperation()
{
    TActionDispatcher dispatcher;
    QList<unsigned> reached;
    // Export and print come later: they stay unavailable.
    const QList<unsigned> later = {Cmd_printer, Cmd_Export_CSV, Cmd_Export_Txt, Cmd_Export_Excel,
                                   Cmd_Export_Html};
    for (const TDispatchedAction& action : DispatchedActions()) {
        if (!later.contains(action.Id))
            QVERIFY(dispatcher.Bind(action.Id, [&reached, id = action.Id] { reached.append(id); }));
    }
    QCOMPARE(dispatcher.NotAvailableYet(), later);
    for (const TDispatchedAction& action : DispatchedActions()) {
        reached.clear();
        const TDispatchResult result = dispatcher.Dispatch(action.Id);
        if (later.contains(action.Id)) {
            QCOMPARE(result, drNotAvailableYet);
            QVERIFY(reached.isEmpty());
        } else {
            QCOMPARE(result, drDone);
            // Exactly one call, to the action's own operation.
            QCOMPARE(reached, QList<unsigned>{action.Id});
        }
    }
    // Marked as coming later again, an operation is no longer reached.
    dispatcher.MarkNotAvailableYet(Cmd_About);
    reached.clear();
    QCOMPARE(dispatcher.Dispatch(Cmd_About), drNotAvailableYet);
    QVERIFY(reached.isEmpty());
    QVERIFY(dispatcher.NotAvailableYet().contains(unsigned(Cmd_About)));
    // An empty operation is none.
    QVERIFY(dispatcher.Bind(Cmd_Home, {}));
    QVERIFY(!dispatcher.IsAvailable(Cmd_Home));
}

void TestActionDispatcher::onlyServedActionsCanBeBound()
{
    TActionDispatcher dispatcher;
    int calls = 0;
    // Select None has its own handler, Cmd_ComSize is not a dispatched action here, and 9999 is no
    // command. Each is refused by Bind and gives drUnknown rather than drNotAvailableYet.
    for (const unsigned id : {unsigned(Cmd_SelectNone), unsigned(Cmd_ComSize), 9999u}) {
        QVERIFY(!dispatcher.Bind(id, [&calls] { ++calls; }));
        QVERIFY(!dispatcher.IsAvailable(id));
        QCOMPARE(dispatcher.Dispatch(id), drUnknown);
    }
    QCOMPARE(calls, 0);
}

void TestActionDispatcher::anOperationMayUnbindItself()
{
    // Exit closes the window, whose dispatcher then lets go of its operations.
    TActionDispatcher dispatcher;
    int calls = 0;
    // The lambda holds the dispatcher by reference and unbinds its own id while it is being
    // dispatched. The dispatch still has to finish and report drDone.
    dispatcher.Bind(Cmd_Exit, [&] {
        dispatcher.MarkNotAvailableYet(Cmd_Exit);
        ++calls;
    });
    QCOMPARE(dispatcher.Dispatch(Cmd_Exit), drDone);
    QCOMPARE(calls, 1);
    QCOMPARE(dispatcher.Dispatch(Cmd_Exit), drNotAvailableYet);
}

void TestActionDispatcher::exportKinds_data()
{
    // All four export commands share the operation "ExportResults" and differ only by Argument,
    // from 0 to 3.
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<int>("kind");
    QTest::newRow("CSV") << unsigned(Cmd_Export_CSV) << 0;
    QTest::newRow("text") << unsigned(Cmd_Export_Txt) << 1;
    QTest::newRow("HTML") << unsigned(Cmd_Export_Html) << 2;
    QTest::newRow("Excel") << unsigned(Cmd_Export_Excel) << 3;
}

void TestActionDispatcher::exportKinds()
{
    QFETCH(unsigned, id);
    QFETCH(int, kind);
    const TDispatchedAction* action = FindDispatchedAction(id);
    QVERIFY(action);
    // The operation name is a Latin-1 C string, so it is turned into a QString before the
    // comparison.
    QCOMPARE(QString::fromLatin1(action->Operation), "ExportResults");
    QCOMPARE(action->Argument, kind);
}

QTEST_GUILESS_MAIN(TestActionDispatcher)
#include "tst_actiondispatcher.moc"
