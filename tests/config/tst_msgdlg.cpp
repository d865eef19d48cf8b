// Message-dialog buttons: results, icons, the default button and translated captions.
#include "config/LanguageTables.h"
#include "config/MsgDlg.h"
#include "FixtureTree.h"

class TestMsgDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The captions are static state that Localize changes, so each test starts again from the
    // built-in ones.
    void init() { TTaskMessageDialog::ResetCaptions(); }
    void results_data();
    void results();
    void defaultButton();
    void icons();
    void localizeKeepsTheLastTranslation();
};

// One row per button kind gives its dialog result, its built-in caption and the key its
// translation is looked up under. Help has no dialog result and reports -1.
void TestMsgDlg::results_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    const struct
    {
        int Kind;
        int Result;
        const char* Caption;
        const char* Key;
    } rows[] = {{mbYes, 6, "Yes", "ButtonYes"},
                {mbNo, 7, "No", "ButtonNo"},
                {mbOK, 1, "OK", "ButtonOk"},
                {mbCancel, 2, "Cancel", "ButtonCancel"},
                {mbAbort, 3, "Abort", "ButtonAbort"},
                {mbRetry, 4, "Retry", "ButtonRetry"},
                {mbIgnore, 5, "Ignore", "ButtonIgnore"},
                {mbAll, 12, "All", "ButtonAll"},
                {mbNoToAll, 13, "NoToAll", "ButtonNoToAll"},
                {mbYesToAll, 14, "YesToAll", "ButtonYesToAll"},
                {mbHelp, -1, "Help", "ButtonHelp"},
                {mbClose, 8, "Close", "ButtonClose"}};
    // The caption doubles as the row name.
    for (const auto& row : rows)
        QTest::newRow(row.Caption)
            << row.Kind << row.Result << QString(row.Caption) << QString(row.Key);
}

void TestMsgDlg::results()
{
    QFETCH(int, kind);
    QFETCH(int, result);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    const auto button = static_cast<TMsgDlgBtn>(kind);
    QCOMPARE(TTaskMessageDialog::Result(button), result);
    QCOMPARE(TTaskMessageDialog::Caption(button), caption);
    QCOMPARE(TTaskMessageDialog::CaptionKey(button), key);
}

// ButtonsFor returns the buttons in kind order whatever order they are asked in. The default kind
// chosen for a Yes/No pair marks Yes.
void TestMsgDlg::defaultButton()
{
    const TMsgDlgButtons yesNo = Buttons({mbNo, mbYes});
    const int yesDefault = TTaskMessageDialog::DefaultKindFor(yesNo);
    const QList<TMsgDlgButton> buttons = TTaskMessageDialog::ButtonsFor(yesNo, yesDefault);
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0).Kind, mbYes); // kind order, whatever the order asked
    QVERIFY(buttons.at(0).Default);
    QVERIFY(!buttons.at(1).Default);
    // A lone OK gets no default kind (-1), so no button is marked default.
    const TMsgDlgButtons ok = Buttons({mbOK});
    QCOMPARE(TTaskMessageDialog::DefaultKindFor(ok), -1);
    QVERIFY(!TTaskMessageDialog::ButtonsFor(ok, -1).first().Default);
}

// Confirmation shares the information icon, and a custom message gets no icon.
void TestMsgDlg::icons()
{
    QCOMPARE(TTaskMessageDialog::MainIcon(mtWarning), miWarning);
    QCOMPARE(TTaskMessageDialog::MainIcon(mtError), miError);
    QCOMPARE(TTaskMessageDialog::MainIcon(mtInformation), miInformation);
    QCOMPARE(TTaskMessageDialog::MainIcon(mtConfirmation), miInformation);
    QCOMPARE(TTaskMessageDialog::MainIcon(mtCustom), miNone);
}

// Localize rereads every caption through the given function. A key the current language lacks
// keeps the caption from the previous call instead of going back to the built-in one.
void TestMsgDlg::localizeKeepsTheLastTranslation()
{
    TFixtureTree tree;
    tree.Write("Languages/German.ini", "[GUI]\nButtonYes=Ja\nButtonNo=Nein\n");
    tree.Write("Languages/Other.ini", "[GUI]\nButtonNo=Non\n");
    TLanguageTables tables(tree.Path("Languages"));
    // The lambda captures the tables by reference, so the same function follows each later
    // SelectLanguageFile.
    auto translate = [&tables](const QString& s, const QString& k, const QString& d) {
        return tables.Translate(s, k, d);
    };
    tables.SelectLanguageFile("German");
    TTaskMessageDialog::Localize(translate);
    QCOMPARE(TTaskMessageDialog::Caption(mbYes), "Ja");
    // German.ini has no ButtonOk and there is no earlier translation, so the built-in caption
    // stays.
    QCOMPARE(TTaskMessageDialog::Caption(mbOK), "OK");
    tables.SelectLanguageFile("Other");
    TTaskMessageDialog::Localize(translate);
    QCOMPARE(TTaskMessageDialog::Caption(mbNo), "Non");
    QCOMPARE(TTaskMessageDialog::Caption(mbYes), "Ja"); // nothing found: the last one stays
}

QTEST_GUILESS_MAIN(TestMsgDlg)
#include "tst_msgdlg.moc"
