// The ribbon's command table: one entry per id and name, a sound layout, and run-time texts
// that the shipped English file holds.
#include "config/IniFile.h"
#include "ribbon/CommandTable.h"

#include <QSet>
#include <QtTest>

class TestCommandTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each id appears once, in increasing order, and both lookups lead back to the same table
    // entry.
    void idsAndNamesAreUniqueAndFound();
    void everyCommandSitsInAContainerOfTheLayout();
    void classFitsTheControl_data();
    void classFitsTheControl();
    void englishHoldsEveryText();
    void missingCommandsAreNotFound();
};

// The test walks RibbonCommands() once. Ids must strictly increase, names must never repeat, and
// lookups by id and by name must return the address of that very entry.
void TestCommandTable::idsAndNamesAreUniqueAndFound()
{
    QSet<QString> names;
    // Starting from 0 means an id of 0 fails the first check, so every id is at least 1.
    unsigned previous = 0;
    for (const TRibbonCommand& command : RibbonCommands()) {
        // In id order, which also makes each id unique.
        QVERIFY2(command.Id > previous, command.Name);
        previous = command.Id;
        QVERIFY2(!names.contains(command.NameText()), command.Name);
        names.insert(command.NameText());
        // Pointers are compared, not contents, so FindRibbonCommand must point into the table
        // itself and not at a copy or at an entry with equal fields.
        QCOMPARE(FindRibbonCommand(command.Id), &command);
        QCOMPARE(FindRibbonCommand(command.NameText()), &command);
    }
    // More than one name is required, so an empty or one-entry table cannot pass just because the
    // loop never ran.
    QVERIFY(names.size() > 1);
}

// There are three passes. First, each parent must be an unnamed place or a table entry whose
// control can hold others. Second, each parent's children must have positions 0, 1, 2 and so on.
// Third, each holder must have at least one child.
void TestCommandTable::everyCommandSitsInAContainerOfTheLayout()
{
    // A container is a named command that can hold others, or one of the unnamed places.
    const QSet<QString> unnamed = {kRibbonTabs, kHelpButton, kApplicationMenu1, kApplicationMenu2,
                                   kApplicationMenu3};
    const QList<int> holders = {rcTab, rcContextualTabGroup, rcGroup, rcDropDownButton,
                                rcSplitButtonPart};
    QSet<QString> parents;
    for (const TRibbonCommand& command : RibbonCommands()) {
        // Parent is a Latin-1 C string, so it is converted before it is compared with the QString
        // place names and looked up by name.
        const QString parent = QString::fromLatin1(command.Parent);
        parents.insert(parent);
        // Unnamed places have no table entry, so they are skipped before the lookup that would
        // otherwise fail.
        if (unnamed.contains(parent))
            continue;
        const TRibbonCommand* holder = FindRibbonCommand(parent);
        QVERIFY2(holder, command.Name);
        // A parent that is in the table must be one of the five holder controls; a command
        // parented to a plain button fails here.
        QVERIFY2(holders.contains(holder->Control), command.Name);
    }
    // Positions count from 0 without gaps, so children come back in the markup's order.
    for (const QString& parent : parents) {
        // The parents set also holds the unnamed places, so their children are checked for gapless
        // positions too.
        const QList<const TRibbonCommand*> children = RibbonChildren(parent);
        // For example, children at positions 0, 1 and 3 fail at i == 2, because the third child's
        // Position is 3.
        for (int i = 0; i < children.size(); ++i)
            QVERIFY2(children[i]->Position == i, children[i]->Name);
    }
    // Every named holder holds something: a menu or group without items is a slip.
    for (const TRibbonCommand& command : RibbonCommands()) {
        // Only commands whose control is one of the holders are checked, and each must have at
        // least one child under its name.
        if (holders.contains(command.Control))
            QVERIFY2(!RibbonChildren(command.NameText()).isEmpty(), command.Name);
    }
}

// Each row gives a control kind and the command classes allowed for it; the test checks every
// command of that kind against the row.
void TestCommandTable::classFitsTheControl_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<QList<int>>("classes");
    QTest::newRow("toggle") << int(rcToggle) << QList<int>{ccBoolean};
    QTest::newRow("spinner") << int(rcSpinner) << QList<int>{ccDecimal};
    QTest::newRow("combo box") << int(rcComboBox) << QList<int>{ccCollection};
    QTest::newRow("gallery") << int(rcGallery) << QList<int>{ccCollection};
    QTest::newRow("colour picker") << int(rcColorPicker) << QList<int>{ccColorAnchor};
    QTest::newRow("button") << int(rcButton) << QList<int>{ccAction};
    // Only Keep One acts; clicking the help or export part does nothing.
    QTest::newRow("split button part") << int(rcSplitButtonPart) << QList<int>{ccAction, ccNone};
    QTest::newRow("drop-down button") << int(rcDropDownButton) << QList<int>{ccNone};
    QTest::newRow("tab") << int(rcTab) << QList<int>{ccNone};
    QTest::newRow("contextual tab group") << int(rcContextualTabGroup) << QList<int>{ccNone};
    QTest::newRow("group") << int(rcGroup) << QList<int>{ccNone};
}

// The test counts the commands of the row's control kind and checks that each one's class is in
// the allowed list.
void TestCommandTable::classFitsTheControl()
{
    QFETCH(int, control);
    QFETCH(QList<int>, classes);
    int seen = 0;
    for (const TRibbonCommand& command : RibbonCommands()) {
        if (command.Control != control)
            continue;
        ++seen;
        QVERIFY2(classes.contains(command.CommandClass), command.Name);
    }
    // A row whose control no command uses would otherwise pass without checking anything.
    QVERIFY(seen > 0);
}

// The test opens English.ini in the source tree and looks up every label and tooltip that the
// table sets.
void TestCommandTable::englishHoldsEveryText()
{
    const TIniFile english(QStringLiteral(TWINSCOUT_SOURCE_DIR "/resources/Languages/English.ini"),
                           false);
    // If the file could not be read, every lookup would come back empty and the failure would list
    // every key.
    QVERIFY(english.ReadOk());
    QStringList missing;
    for (const TRibbonCommand& command : RibbonCommands()) {
        // Label and Tooltip are checked the same way; a text for which IsSet() is false needs no
        // entry.
        for (const TRibbonText* text : {&command.Label, &command.Tooltip}) {
            if (!text->IsSet())
                continue;
            const QString section = QString::fromLatin1(text->Section);
            const QString key = QString::fromLatin1(text->Key);
            // The fallback passed is an empty QString, so a key that is present but empty counts
            // as missing. Missing keys are collected so that one run names all of them.
            if (english.ReadString(section, key, QString()).isEmpty())
                missing.append(section + "/" + key);
            // Dereferencing Default tests its first character, so an empty default text fails
            // here.
            QVERIFY2(*text->Default, command.Name);
        }
    }
    // qPrintable turns the joined list into the C string that QVERIFY2 reports on failure.
    QVERIFY2(missing.isEmpty(), qPrintable("missing in English.ini: " + missing.join(", ")));
}

// Lookups that match nothing give nullptr, or an empty list for RibbonChildren. Id 11 must not
// belong to any command.
void TestCommandTable::missingCommandsAreNotFound()
{
    QCOMPARE(FindRibbonCommand(11u), nullptr);
    QCOMPARE(FindRibbonCommand(QStringLiteral("Cmd_Missing")), nullptr);
    // Names are the markup's symbols exactly: case counts.
    QCOMPARE(FindRibbonCommand(QStringLiteral("cmd_autobackup")), nullptr);
    // A parent name that no command uses yields no children rather than an error.
    QVERIFY(RibbonChildren(QStringLiteral("Nowhere")).isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
