// The groups of toggles that act as radio buttons, and the toggles' first states.
#include "config/AppConfig.h"
#include "ribbon/CommandTable.h"
#include "ribbon/ExclusiveGroups.h"
#include "ribbon/InitialToggleState.h"
#include "ribbon/SimilarityChoice.h"

#include <QtTest>

using namespace RibbonIds;

namespace {

// Finds a group by linear search on its Name and returns null when none matches; callers QVERIFY
// the result. The data rows use the setting names as group names.
const TExclusiveGroup* Group(const QString& name)
{
    for (const TExclusiveGroup& group : ExclusiveGroups()) {
        if (name == QLatin1StringView(group.Name))
            return &group;
    }
    return nullptr;
}

// The settings the groups store, to see that a toggle touches only its own.
QList<int> GroupSettings(const TAppConfig& config)
{
    // The five group settings are put in one list, so a single QCOMPARE catches a toggle that
    // changed a setting other than its own.
    return {config.CompareMode, config.Similarity, config.FontSize, config.AutoUpdate, config.keep};
}

} // namespace

class TestExclusiveGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachGroupIsAWholeMenuOfToggles();
    void switching_data();
    void switching();
    void initialState_data();
    void initialState();
    void otherCommandsAreNoGroup();
    void similarityTexts_data();
    void similarityTexts();
};

// Checks that there are exactly five groups. Every item must be a boolean command with the same
// parent as the group's first item and must map back to its group, and the group's size must equal
// that parent's child count.
void TestExclusiveGroups::eachGroupIsAWholeMenuOfToggles()
{
    QCOMPARE(ExclusiveGroups().size(), 5);
    for (const TExclusiveGroup& group : ExclusiveGroups()) {
        // The first item's parent is the reference that every other item of the group is compared
        // with.
        const TRibbonCommand* first = FindRibbonCommand(group.Items.first().Id);
        QVERIFY(first);
        for (const TExclusiveItem& item : group.Items) {
            const TRibbonCommand* command = FindRibbonCommand(item.Id);
            QVERIFY(command);
            QCOMPARE(command->CommandClass, ccBoolean);
            QCOMPARE(QString::fromLatin1(command->Parent), QString::fromLatin1(first->Parent));
            QCOMPARE(ExclusiveGroupOf(item.Id), &group);
        }
        // Same parent plus equal counts means the parent holds only this group's items, as long as
        // no item is listed twice.
        QCOMPARE(RibbonChildren(QString::fromLatin1(first->Parent)).size(), group.Items.size());
    }
}

// Columns are the group (named by its setting), the setting before, the toggle id and check state,
// the setting expected after, and the follow-up action the caller must take.
void TestExclusiveGroups::switching_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("before");
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("followUp");

    // Compare mode values are Cmd_ComSize 0, Cmd_ComFast 1, Cmd_ComAll 2, Cmd_ComEmpty 3,
    // Cmd_ComSizeOnly 4 and Cmd_ComSimilar 5, as the rows here and in initialState_data show.
    QTest::newRow("compare: name and size on")
        << "CompareMode" << 2 << unsigned(Cmd_ComSize) << true << 0 << int(tfNone);
    QTest::newRow("compare: partial on from empty files")
        << "CompareMode" << 3 << unsigned(Cmd_ComFast) << true << 1 << int(tfNone);
    QTest::newRow("compare: exact on")
        << "CompareMode" << 0 << unsigned(Cmd_ComAll) << true << 2 << int(tfNone);
    QTest::newRow("compare: size only on")
        << "CompareMode" << 2 << unsigned(Cmd_ComSizeOnly) << true << 4 << int(tfNone);
    QTest::newRow("compare: empty files on")
        << "CompareMode" << 4 << unsigned(Cmd_ComEmpty) << true << 3 << int(tfNone);
    QTest::newRow("compare: similar pictures on")
        << "CompareMode" << 2 << unsigned(Cmd_ComSimilar) << true << 5 << int(tfNone);
    // Similarity items store the named distances; a distance typed by hand, such as 7, is replaced
    // by the item's distance.
    QTest::newRow("similarity: strict on")
        << "Similarity" << kSimilarityNormal << unsigned(Item_Similarity_Strict) << true
        << kSimilarityStrict << int(tfNone);
    QTest::newRow("similarity: loose on from a distance set by hand")
        << "Similarity" << 7 << unsigned(Item_Similarity_Loose) << true << kSimilarityLoose
        << int(tfNone);
    // Unchecking the item that is already checked keeps its value, because one item of a group
    // must stay chosen.
    QTest::newRow("similarity: the checked one off")
        << "Similarity" << kSimilarityNormal << unsigned(Item_Similarity_Normal) << false
        << kSimilarityNormal << int(tfNone);
    QTest::newRow("compare: the checked one off")
        << "CompareMode" << 1 << unsigned(Cmd_ComFast) << false << 1 << int(tfNone);
    // Font rows expect tfApplyFontStep even when nothing changes, so the caller applies the font
    // step again.
    QTest::newRow("font: large on")
        << "FontSize" << 0 << unsigned(item_font_large) << true << 1 << int(tfApplyFontStep);
    QTest::newRow("font: the checked one off still applies")
        << "FontSize" << 2 << unsigned(item_font_elarge) << false << 2 << int(tfApplyFontStep);
    // Update values are Daily 0, Weekly 1, Monthly 2 and Never 3.
    QTest::newRow("update: never on")
        << "AutoUpdate" << 0 << unsigned(Item_Update_Never) << true << 3 << int(tfNone);
    QTest::newRow("update: daily on")
        << "AutoUpdate" << 3 << unsigned(Item_Update_Daily) << true << 0 << int(tfNone);
    QTest::newRow("update: the checked one off")
        << "AutoUpdate" << 1 << unsigned(Item_Update_Weekly) << false << 1 << int(tfNone);
    // Keep values are Cmd_Newest_Create 1, Cmd_Oldest_Create 2, Cmd_Newest_Modified 4 and
    // Cmd_Oldest_Modified 5; 3 has no item. Every keep row asks for tfApplySelectionRule,
    // including an unchanged one.
    QTest::newRow("keep: oldest created on")
        << "keep" << 1 << unsigned(Cmd_Oldest_Create) << true << 2 << int(tfApplySelectionRule);
    QTest::newRow("keep: newest modified on")
        << "keep" << 2 << unsigned(Cmd_Newest_Modified) << true << 4 << int(tfApplySelectionRule);
    QTest::newRow("keep: oldest modified on")
        << "keep" << 4 << unsigned(Cmd_Oldest_Modified) << true << 5 << int(tfApplySelectionRule);
    QTest::newRow("keep: newest created on from a rule the menu lacks")
        << "keep" << 3 << unsigned(Cmd_Newest_Create) << true << 1 << int(tfApplySelectionRule);
    QTest::newRow("keep: the checked one off applies again")
        << "keep" << 5 << unsigned(Cmd_Oldest_Modified) << false << 5 << int(tfApplySelectionRule);
}

// The test sets the group's setting, switches one toggle, and expects only that setting to change.
// It then checks Handled, the follow-up, and that the returned states cover the whole group with
// just the pressed item checked.
void TestExclusiveGroups::switching()
{
    QFETCH(QString, setting);
    QFETCH(int, before);
    QFETCH(unsigned, id);
    QFETCH(bool, checked);
    QFETCH(int, after);
    QFETCH(int, followUp);

    const TExclusiveGroup* group = Group(setting);
    QVERIFY(group);
    TAppConfig config;
    // Setting is a pointer to an int member of TAppConfig, so .* writes whichever setting the
    // row's group uses.
    config.*group->Setting = before;
    // expected is copied before the switch, so every other group setting keeps its untouched value
    // for the comparison.
    TAppConfig expected = config;
    expected.*group->Setting = after;

    const TExclusiveToggle toggle = SwitchExclusiveToggle(config, id, checked);
    QVERIFY(toggle.Handled);
    QCOMPARE(GroupSettings(config), GroupSettings(expected));
    QCOMPARE(int(toggle.FollowUp), followUp);
    // Every item of the group gets a state, and only the one used is checked: switched on
    // it won, switched off it comes back.
    QCOMPARE(toggle.Checked.size(), group->Items.size());
    for (const auto& [itemId, itemChecked] : toggle.Checked) {
        QVERIFY(ExclusiveGroupOf(itemId) == group);
        QCOMPARE(itemChecked, itemId == id);
    }
    // What the window shows afterwards is what a new window would start with.
    for (const auto& [itemId, itemChecked] : toggle.Checked)
        QCOMPARE(InitiallyChecked(config, itemId), itemChecked);
}

// Each row gives a setting value and the item that a new window should show as checked.
void TestExclusiveGroups::initialState_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<unsigned>("checkedId"); // 0: none of the group

    QTest::newRow("compare 0") << "CompareMode" << 0 << unsigned(Cmd_ComSize);
    QTest::newRow("compare 2") << "CompareMode" << 2 << unsigned(Cmd_ComAll);
    QTest::newRow("compare 3, empty files") << "CompareMode" << 3 << unsigned(Cmd_ComEmpty);
    QTest::newRow("compare 4, size only") << "CompareMode" << 4 << unsigned(Cmd_ComSizeOnly);
    QTest::newRow("compare 5, similar pictures") << "CompareMode" << 5 << unsigned(Cmd_ComSimilar);
    QTest::newRow("similarity normal")
        << "Similarity" << kSimilarityNormal << unsigned(Item_Similarity_Normal);
    QTest::newRow("similarity strict")
        << "Similarity" << kSimilarityStrict << unsigned(Item_Similarity_Strict);
    // Values that no item stores, such as similarity 7, compare mode 9 or keep 3, must leave every
    // item of the group unchecked.
    QTest::newRow("similarity 7 by hand has no toggle") << "Similarity" << 7 << 0u;
    QTest::newRow("compare 9 from a newer build") << "CompareMode" << 9 << 0u;
    QTest::newRow("font 1") << "FontSize" << 1 << unsigned(item_font_large);
    QTest::newRow("update 2") << "AutoUpdate" << 2 << unsigned(Item_Update_Monthly);
    QTest::newRow("keep 2") << "keep" << 2 << unsigned(Cmd_Oldest_Create);
    QTest::newRow("keep 4") << "keep" << 4 << unsigned(Cmd_Newest_Modified);
    QTest::newRow("keep 3 has no toggle") << "keep" << 3 << 0u;
}

// When checkedId is 0, item.Id == checkedId is false for every item because table ids are above 0,
// so all items must come out unchecked.
void TestExclusiveGroups::initialState()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(unsigned, checkedId);

    const TExclusiveGroup* group = Group(setting);
    QVERIFY(group);
    TAppConfig config;
    config.*group->Setting = value;
    for (const TExclusiveItem& item : group->Items)
        QCOMPARE(InitiallyChecked(config, item.Id), item.Id == checkedId);
}

// Commands outside the groups come back with Handled false and no states, belong to no group, and
// leave the group settings unchanged. The preview toggle then reads its own setting.
void TestExclusiveGroups::otherCommandsAreNoGroup()
{
    TAppConfig config;
    // preview is set explicitly, so the first InitiallyChecked check does not depend on
    // TAppConfig's default.
    config.preview = false;
    const QList<int> before = GroupSettings(config);
    for (const unsigned id : {unsigned(Cmd_Preview), unsigned(Cmd_Rbin), unsigned(Cmd_CMode),
                              unsigned(Cmd_Similarity)}) {
        const TExclusiveToggle toggle = SwitchExclusiveToggle(config, id, true);
        QVERIFY(!toggle.Handled);
        QVERIFY(toggle.Checked.isEmpty());
        QCOMPARE(ExclusiveGroupOf(id), nullptr);
    }
    QCOMPARE(GroupSettings(config), before);
    // The preview toggle shows its own setting.
    QVERIFY(!InitiallyChecked(config, Cmd_Preview));
    config.preview = true;
    QVERIFY(InitiallyChecked(config, Cmd_Preview));
    // Cmd_Exit is no toggle, so InitiallyChecked gives false for it.
    QVERIFY(!InitiallyChecked(config, Cmd_Exit));
}

// Each named distance gives its word; any other distance, 0 included, gives "Custom (n)".
void TestExclusiveGroups::similarityTexts_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("text");
    QTest::newRow("strict") << kSimilarityStrict << "Strict";
    QTest::newRow("normal") << kSimilarityNormal << "Normal";
    QTest::newRow("loose") << kSimilarityLoose << "Loose";
    QTest::newRow("set by hand") << 7 << "Custom (7)";
    QTest::newRow("identical only") << 0 << "Custom (0)";
}

void TestExclusiveGroups::similarityTexts()
{
    QFETCH(int, distance);
    QFETCH(QString, text);
    QCOMPARE(SimilarityText(distance), text);
}

QTEST_GUILESS_MAIN(TestExclusiveGroups)
#include "tst_exclusivegroups.moc"
