// The exclusion dialog over answered prompts: what its buttons do to the list rows, what OK
// and Cancel leave in the settings, and what of it a restart finds again; the input dialog it
// asks keywords with.
#include "config/LanguageTables.h"
#include "dialogs/FrmDFSettings.h"
#include "dialogs/FrmInput.h"
#include "FixtureTree.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Answers the prompts from the test's steps instead of asking anyone.
class TAnsweredSettings : public TfrmDFSettings
{
public:
    using TfrmDFSettings::TfrmDFSettings;

    // What PickFolder returns; the folder and protect steps set it before each click.
    QString Folder;
    QString Keyword;
    // False acts like a cancelled prompt: AskKeyword leaves the text untouched and reports a
    // cancel.
    bool KeywordConfirmed = true;
    QStringList Messages;

    // Finds a button by object name and clicks it; if it is missing, the failure message names the
    // button.
    void Click(const char* name)
    {
        auto* button = findChild<QPushButton*>(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

protected:
    QString PickFolder() override { return Folder; }
    int ShowMessage(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Messages.append(text);
        return TTaskMessageDialog::Result(mbOK);
    }
    bool AskKeyword(QString& text) override
    {
        if (KeywordConfirmed)
            text = Keyword;
        return KeywordConfirmed;
    }
};

// One keyword, two excluded folders and one protected folder. In the exclusion list they appear as
// "1:*.bak", "2:/srv/cache" and "2:/srv/Old*".
TAppConfig StartConfig()
{
    TAppConfig config;
    config.excludeKeywordsCustom = {"*.bak"};
    config.excludePathCustom = {"/srv/cache", "/srv/Old*"};
    config.protectPath = {"/home/me/Keep"};
    return config;
}

// "1:text" for a keyword row, "2:text" for a folder row.
QStringList Rows(const QListWidget* list)
{
    // Only the exclusion list is read through here; the protected list is checked by counting and
    // by the config.
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->data(Qt::UserRole).toString() + ":" + list->item(i)->text());
    return rows;
}

} // namespace

class TestFrmDFSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void steps_data();
    void steps();
    void listsSurviveExitAndRestart_data();
    void listsSurviveExitAndRestart();
    void removedExclusionsStayRemovedAfterRestart();
    void texts_data();
    void texts();
    void inputText_data();
    void inputText();
    void enterKey_data();
    void enterKey();
};

// texts switches to German, so English is restored after each test to keep later message checks
// valid.
void TestFrmDFSettings::cleanup()
{
    LanguageTables().SelectLanguageFile("English");
}

void TestFrmDFSettings::steps_data()
{
    // Steps: "key TEXT", "key" (empty), "nokey" (prompt cancelled), "folder PATH", "protect PATH",
    // "select N" / "selectp N" (row of the excluded / protected list), "remove", "removep",
    // "ok", "cancel", "close". FIXTURE stands for a folder holding the folders A, b and p.
    QTest::addColumn<QStringList>("steps");
    // rows: the exclusion list as shown just before the final button. keywords, folders and
    // protect: what the settings hold afterwards.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("protect");
    const QStringList startRows{"1:*.bak", "2:/srv/cache", "2:/srv/Old*"};
    const TAppConfig start = StartConfig();
    QTest::newRow("untouched") << QStringList{"ok"} << startRows << start.excludeKeywordsCustom
                               << start.excludePathCustom << start.protectPath;
    // "temp" is stored as "*temp*". "TEMP" only differs in case, so it adds no second row.
    QTest::newRow("a plain word matches anywhere; its other case adds nothing")
        << QStringList{"key temp", "key TEMP", "ok"} << startRows + QStringList{"1:*temp*"}
        << QStringList{"*.bak", "*temp*"} << start.excludePathCustom << start.protectPath;
    // Wildcards are kept as typed. "*.BAK" differs from the existing "*.bak" only in case, so it
    // is not added.
    QTest::newRow("patterns stay as typed")
        << QStringList{"key *.tmp", "key a?c", "key *.BAK", "ok"}
        << startRows + QStringList{"1:*.tmp", "1:a?c"} << QStringList{"*.bak", "*.tmp", "a?c"}
        << start.excludePathCustom << start.protectPath;
    // "/SRV/old*" matches the folder "/srv/Old*" when case is ignored, so it is refused as a
    // keyword.
    QTest::newRow("a keyword equal to a folder is not added")
        << QStringList{"key /SRV/old*", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    // "key" alone gives an empty argument, because section(' ', 1) finds nothing after the verb.
    QTest::newRow("empty or cancelled adds nothing")
        << QStringList{"key", "nokey", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    // The list shows the folder twice, but after OK the settings hold it once, sorted ahead of the
    // /srv entries.
    QTest::newRow("a folder twice is stored once, sorted")
        << QStringList{"folder /data/x", "folder /data/x", "ok"}
        << startRows + QStringList{"2:/data/x", "2:/data/x"} << start.excludeKeywordsCustom
        << QStringList{"/data/x", "/srv/cache", "/srv/Old*"} << start.protectPath;
    QTest::newRow("remove without a selection changes nothing")
        << QStringList{"remove", "removep", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    // Rows 0 ("*.bak") and 2 ("/srv/Old*") go, which leaves the keywords empty.
    QTest::newRow("remove deletes every selected row")
        << QStringList{"select 0", "select 2", "remove", "ok"} << QStringList{"2:/srv/cache"}
        << QStringList{} << QStringList{"/srv/cache"} << start.protectPath;
    // The second "b" adds no row. The expected result shows the row removed from the protected
    // list is the starting "/home/me/Keep".
    QTest::newRow("protected folders sorted and once")
        << QStringList{"protect FIXTURE/b", "protect FIXTURE/A", "protect FIXTURE/b",
                       "selectp 0",         "removep",           "ok"}
        << startRows << start.excludeKeywordsCustom << start.excludePathCustom
        << QStringList{"FIXTURE/A", "FIXTURE/b"};
    // "gone" does not exist and "b/x" is a file, so both are refused with a message and
    // "/home/me/Keep" stays.
    QTest::newRow("a protected folder that is not there is refused")
        << QStringList{"protect FIXTURE/gone", "protect FIXTURE/b/x", "protect FIXTURE/b", "ok"}
        << startRows << start.excludeKeywordsCustom << start.excludePathCustom
        << QStringList{"/home/me/Keep", "FIXTURE/b"};
    // Shared by the cancel and close rows. The protected edits are checked through the config
    // only, since Rows reads just the exclusion list.
    const QStringList edits{"key temp",          "folder /x", "select 0", "remove",
                            "protect FIXTURE/p", "selectp 0", "removep"};
    // The list shows the edits, with "*.bak" removed and "*temp*" and "/x" appended, yet the
    // settings stay as they started.
    QTest::newRow("cancel keeps the settings")
        << edits + QStringList{"cancel"}
        << QStringList{"2:/srv/cache", "2:/srv/Old*", "1:*temp*", "2:/x"}
        << start.excludeKeywordsCustom << start.excludePathCustom << start.protectPath;
    // Closing the window counts as Cancel.
    QTest::newRow("closing keeps the settings")
        << edits + QStringList{"close"}
        << QStringList{"2:/srv/cache", "2:/srv/Old*", "1:*temp*", "2:/x"}
        << start.excludeKeywordsCustom << start.excludePathCustom << start.protectPath;
}

void TestFrmDFSettings::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, protect);
    TFixtureTree tree;
    for (const char* folder : {"A", "b", "p"})
        tree.MakeFolder(folder);
    tree.Write("b/x", "a file, not a folder");
    // FIXTURE is replaced by the fixture root in both the steps and the expected protected
    // folders; rows carries no FIXTURE.
    steps.replaceInStrings("FIXTURE", tree.Root());
    protect.replaceInStrings("FIXTURE", tree.Root());
    TAppConfig config = StartConfig();
    // The dialog is built over config, and config is read at the end to see what it was left
    // holding.
    TAnsweredSettings dialog(config);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* exclude = dialog.findChild<QListWidget*>("lstExclude");
    auto* protectList = dialog.findChild<QListWidget*>("lstProtect");
    QVERIFY(exclude && protectList);
    const auto click = [&dialog](const char* name) {
        auto* button = dialog.findChild<QPushButton*>(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Stays Rejected unless an "ok" step runs.
    QDialog::DialogCode expected = QDialog::Rejected;
    QStringList shown;
    for (const QString& step : steps) {
        // The verb is the word before the first space; the argument is all the rest, so paths with
        // spaces survive.
        const QString verb = step.section(' ', 0, 0);
        const QString argument = step.section(' ', 1);
        if (verb == "key" || verb == "nokey") {
            dialog.Keyword = argument;
            dialog.KeywordConfirmed = verb == "key";
            click("btnAddkey");
        } else if (verb == "folder") {
            dialog.Folder = argument;
            click("btnAddFolder");
        } else if (verb == "protect") {
            dialog.Folder = argument;
            const qsizetype messages = dialog.Messages.size();
            // Recorded so that each protect step can be checked on its own, as either one new row
            // or one new message.
            const int protectedRows = protectList->count();
            click("btnAddProtect");
            // Either added, or refused with a message that names it.
            if (QFileInfo(argument).isDir()) {
                QCOMPARE(protectList->count(), protectedRows + 1);
                QCOMPARE(dialog.Messages.size(), messages);
            } else {
                QCOMPARE(protectList->count(), protectedRows);
                QCOMPARE(dialog.Messages.size(), messages + 1);
                QVERIFY(dialog.Messages.last().contains(argument));
            }
        } else if (verb == "select" || verb == "selectp") {
            QListWidget* list = verb == "select" ? exclude : protectList;
            list->item(argument.toInt())->setSelected(true);
        } else if (verb == "remove") {
            click("btnRemove");
        } else if (verb == "removep") {
            click("btnRemoveProtect");
        } else {
            // Captured before the final button closes the window.
            shown = Rows(exclude);
            if (verb == "ok") {
                expected = QDialog::Accepted;
                click("btnOK");
            } else if (verb == "cancel") {
                click("btnCancel");
            } else {
                dialog.close();
            }
        }
    }
    QCOMPARE(shown, rows);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(expected));
    QCOMPARE(config.excludeKeywordsCustom, keywords);
    QCOMPARE(config.excludePathCustom, folders);
    QCOMPARE(config.protectPath, protect);
}

void TestFrmDFSettings::listsSurviveExitAndRestart_data()
{
    // A name used as a folder to exclude, a folder to protect and (with "*") a keyword.
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Photos";
    QTest::newRow("non-ASCII") << "J\u00fcrgen \u00c4pfel";
    QTest::newRow("equals sign") << "AC=DC";
    QTest::newRow("key=value") << "year=2023";
    QTest::newRow("leading bracket") << "[draft]";
    QTest::newRow("leading semicolon") << ";old";
    QTest::newRow("leading quote") << "\"quoted\"";
    QTest::newRow("spaces at both ends") << " padded ";
    QTest::newRow("newline") << "two\nlines";
}

// Entries added in the dialog, OK, the save of the exit and the load of the next start: the
// same lists, letter-case variants kept apart.
void TestFrmDFSettings::listsSurviveExitAndRestart()
{
    QFETCH(QString, name);
    TFixtureTree tree;
    const TConfigEnvironment environment =
        TestEnvironment(tree.Path("program/"), tree.Path("config/"));
    TAppConfig config;
    // Loading from the fresh environment gives the default lists, and the dialog first removes
    // every exclusion.
    LoadAppConfig(config, environment);
    // "Case" and "case" differ only in letter case; all three protected folders are real, so each
    // can be added.
    const QStringList protect{tree.MakeFolder("p/" + name), tree.MakeFolder("p/Case"),
                              tree.MakeFolder("p/case")};
    // These folders are not created; the exclusion list takes them without checking, unlike the
    // protect list.
    const QStringList folders{tree.Path("f/" + name), tree.Path("f/Case"), tree.Path("f/case")};
    {
        TAnsweredSettings dialog(config);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QListWidget*>("lstExclude")->selectAll();
        dialog.Click("btnRemove");
        dialog.Keyword = name + "*";
        dialog.Click("btnAddkey");
        for (const QString& folder : folders) {
            dialog.Folder = folder;
            dialog.Click("btnAddFolder");
        }
        for (const QString& folder : protect) {
            dialog.Folder = folder;
            dialog.Click("btnAddProtect");
        }
        dialog.Click("btnOK");
        // No refusals, so every entry was accepted.
        QVERIFY(dialog.Messages.isEmpty());
    }
    QCOMPARE(config.excludeKeywordsCustom, QStringList{name + "*"});
    // Three each: the name plus both case variants, kept apart.
    QCOMPARE(config.excludePathCustom.size(), 3);
    QCOMPARE(config.protectPath.size(), 3);
    // True means the save worked; the next load reads the same environment.
    QVERIFY(SaveAppConfig(config));

    TAppConfig restarted;
    LoadAppConfig(restarted, environment);
    QCOMPARE(restarted.excludeKeywordsCustom, config.excludeKeywordsCustom);
    QCOMPARE(restarted.excludePathCustom, config.excludePathCustom);
    QCOMPARE(restarted.protectPath, config.protectPath);
    for (const QString& folder : folders)
        QVERIFY(restarted.excludePathCustom.contains(folder));
    for (const QString& folder : protect)
        QVERIFY(restarted.protectPath.contains(folder));
}

// The user removes every excluded folder and keyword: the next start has none either, not
// the defaults back.
void TestFrmDFSettings::removedExclusionsStayRemovedAfterRestart()
{
    TFixtureTree tree;
    const TConfigEnvironment environment =
        TestEnvironment(tree.Path("program/"), tree.Path("config/"));
    TAppConfig config;
    LoadAppConfig(config, environment);
    // The defaults are not empty, so the test can tell an empty list after restart from defaults
    // coming back.
    QVERIFY(!config.excludePathCustom.isEmpty());
    config.excludeKeywordsCustom = {"*.tmp"};
    {
        TAnsweredSettings dialog(config);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QListWidget*>("lstExclude");
        // All default folders plus the one keyword set just above.
        QCOMPARE(list->count(), config.excludePathCustom.size() + 1);
        list->selectAll();
        dialog.Click("btnRemove");
        dialog.Click("btnOK");
    }
    QCOMPARE(config.excludePathCustom, QStringList{});
    QCOMPARE(config.excludeKeywordsCustom, QStringList{});
    QVERIFY(SaveAppConfig(config));
    TAppConfig restarted;
    LoadAppConfig(restarted, environment);
    // The emptied lists come back empty from the saved file, not filled from the defaults.
    QCOMPARE(restarted.excludePathCustom, QStringList{});
    QCOMPARE(restarted.excludeKeywordsCustom, QStringList{});
}

void TestFrmDFSettings::texts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("addKeyword");
    QTest::newRow("English") << "English"
                             << "Exclude"
                             << "Add keyword";
    QTest::newRow("German") << "German"
                            << "Ausschließen"
                            << "Stichwort hinzufügen";
}

void TestFrmDFSettings::texts()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, addKeyword);
    LanguageTables().SelectLanguageFile(language);
    TAppConfig config = StartConfig();
    TfrmDFSettings dialog(config);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.findChild<QPushButton*>("btnAddkey")->text(), addKeyword);
    const auto* label = dialog.findChild<QLabel*>("lblProtect");
    QVERIFY(label && !label->text().isEmpty());
    // A width below the size hint would mean the text is cut off.
    QVERIFY(label->width() >= label->sizeHint().width());
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    // Seven buttons, each found by name in steps.
    QCOMPARE(buttons.size(), 7);
    for (const QPushButton* button : buttons) {
        // Every text comes from the language file, and none is cut off.
        QVERIFY2(!button->text().isEmpty() && !button->toolTip().isEmpty() &&
                     button->toolTip() != button->text(),
                 qPrintable(button->objectName()));
        QVERIFY(button->width() >= button->sizeHint().width());
        // No button may lie partly outside the window.
        QVERIFY(dialog.rect().contains(button->geometry()));
    }
}

void TestFrmDFSettings::inputText_data()
{
    QTest::addColumn<QString>("button"); // empty: the window is closed
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << "btnOK" << true << "typed";
    QTest::newRow("Cancel") << "btnCancel" << false << "before";
    QTest::newRow("closed") << "" << false << "before";
}

void TestFrmDFSettings::inputText()
{
    QFETCH(QString, button);
    QFETCH(bool, confirmed);
    QFETCH(QString, text);
    QString shownText;
    QString shownPrompt;
    QString shownCaption;
    // Runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Tfrminput*>(QApplication::activeModalWidget());
        QVERIFY(form);
        shownCaption = form->windowTitle();
        shownPrompt = form->labinfo->text();
        shownText = form->edittype->text();
        // The typed text replaces the value only when OK confirms it.
        form->edittype->setText("typed");
        if (button.isEmpty())
            form->close();
        else
            QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    QString value = "before";
    // Returns whether the input was confirmed. A cancel or a close leaves value at "before".
    QCOMPARE(InputText(value, "Caption", "Prompt"), confirmed);
    QCOMPARE(value, text);
    QCOMPARE(shownCaption, QString("Caption"));
    QCOMPARE(shownPrompt, QString("Prompt"));
    QCOMPARE(shownText, QString("before"));
    // No modal window may stay open afterwards.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFrmDFSettings::enterKey_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::newRow("Return in the edit")
        << "edittype" << int(Qt::Key_Return) << true << int(QDialog::Accepted);
    QTest::newRow("Enter in the edit")
        << "edittype" << int(Qt::Key_Enter) << true << int(QDialog::Accepted);
    QTest::newRow("Return on OK") << "btnOK" << int(Qt::Key_Return) << true
                                  << int(QDialog::Accepted);
    QTest::newRow("Enter on OK") << "btnOK" << int(Qt::Key_Enter) << true << int(QDialog::Accepted);
    // The focused Cancel button takes the Return key, so the dialog closes rejected even though OK
    // is the default button.
    QTest::newRow("Return on Cancel")
        << "btnCancel" << int(Qt::Key_Return) << true << int(QDialog::Rejected);
}

void TestFrmDFSettings::enterKey()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(int, result);
    Tfrminput form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.btnOK->text(), QString("OK"));
    QCOMPARE(form.btnCancel->text(), QString("Cancel"));
    // As the default button, OK accepts on Return or Enter in the edit field.
    QVERIFY(form.btnOK->isDefault());
    auto* target = form.findChild<QWidget*>(focus);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // Sent where the keyboard focus is, as a real key press would be.
    QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(key));
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(form.result(), result);
}

QTEST_MAIN(TestFrmDFSettings)
#include "tst_frmdfsettings.moc"
