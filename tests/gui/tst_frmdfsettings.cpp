// The exclusion dialog over answered prompts: what its buttons do to the list rows and what OK
// and Cancel leave in the settings; the input dialog it asks keywords with.
#include "config/LanguageTables.h"
#include "dialogs/FrmDFSettings.h"
#include "dialogs/FrmInput.h"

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

    QString Folder;
    QString Keyword;
    bool KeywordConfirmed = true;

protected:
    QString PickFolder() override { return Folder; }
    bool AskKeyword(QString& text) override
    {
        if (KeywordConfirmed)
            text = Keyword;
        return KeywordConfirmed;
    }
};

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
    void texts_data();
    void texts();
    void inputText_data();
    void inputText();
    void enterKey_data();
    void enterKey();
};

void TestFrmDFSettings::cleanup()
{
    LanguageTables().SelectLanguageFile("English");
}

void TestFrmDFSettings::steps_data()
{
    // Steps: "key TEXT", "key" (empty), "nokey" (prompt cancelled), "folder PATH", "protect PATH",
    // "select N" / "selectp N" (row of the excluded / protected list), "remove", "removep",
    // "ok", "cancel", "close".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("protect");
    const QStringList startRows{"1:*.bak", "2:/srv/cache", "2:/srv/Old*"};
    const TAppConfig start = StartConfig();
    QTest::newRow("untouched") << QStringList{"ok"} << startRows << start.excludeKeywordsCustom
                               << start.excludePathCustom << start.protectPath;
    QTest::newRow("a plain word matches anywhere; its other case adds nothing")
        << QStringList{"key temp", "key TEMP", "ok"} << startRows + QStringList{"1:*temp*"}
        << QStringList{"*.bak", "*temp*"} << start.excludePathCustom << start.protectPath;
    QTest::newRow("patterns stay as typed")
        << QStringList{"key *.tmp", "key a?c", "key *.BAK", "ok"}
        << startRows + QStringList{"1:*.tmp", "1:a?c"} << QStringList{"*.bak", "*.tmp", "a?c"}
        << start.excludePathCustom << start.protectPath;
    QTest::newRow("a keyword equal to a folder is not added")
        << QStringList{"key /SRV/old*", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    QTest::newRow("empty or cancelled adds nothing")
        << QStringList{"key", "nokey", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    QTest::newRow("a folder twice is stored once, sorted")
        << QStringList{"folder /data/x", "folder /data/x", "ok"}
        << startRows + QStringList{"2:/data/x", "2:/data/x"} << start.excludeKeywordsCustom
        << QStringList{"/data/x", "/srv/cache", "/srv/Old*"} << start.protectPath;
    QTest::newRow("remove without a selection changes nothing")
        << QStringList{"remove", "removep", "ok"} << startRows << start.excludeKeywordsCustom
        << start.excludePathCustom << start.protectPath;
    QTest::newRow("remove deletes every selected row")
        << QStringList{"select 0", "select 2", "remove", "ok"} << QStringList{"2:/srv/cache"}
        << QStringList{} << QStringList{"/srv/cache"} << start.protectPath;
    QTest::newRow("protected folders sorted and once")
        << QStringList{"protect /b", "protect /A", "protect /b", "selectp 0", "removep", "ok"}
        << startRows << start.excludeKeywordsCustom << start.excludePathCustom
        << QStringList{"/A", "/b"};
    const QStringList edits{"key temp",   "folder /x", "select 0", "remove",
                            "protect /p", "selectp 0", "removep"};
    QTest::newRow("cancel keeps the settings")
        << edits + QStringList{"cancel"}
        << QStringList{"2:/srv/cache", "2:/srv/Old*", "1:*temp*", "2:/x"}
        << start.excludeKeywordsCustom << start.excludePathCustom << start.protectPath;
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
    TAppConfig config = StartConfig();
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
    QDialog::DialogCode expected = QDialog::Rejected;
    QStringList shown;
    for (const QString& step : steps) {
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
            click("btnAddProtect");
        } else if (verb == "select" || verb == "selectp") {
            QListWidget* list = verb == "select" ? exclude : protectList;
            list->item(argument.toInt())->setSelected(true);
        } else if (verb == "remove") {
            click("btnRemove");
        } else if (verb == "removep") {
            click("btnRemoveProtect");
        } else {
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
    QVERIFY(label->width() >= label->sizeHint().width());
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 7);
    for (const QPushButton* button : buttons) {
        // Every text comes from the language file, and none is cut off.
        QVERIFY2(!button->text().isEmpty() && !button->toolTip().isEmpty() &&
                     button->toolTip() != button->text(),
                 qPrintable(button->objectName()));
        QVERIFY(button->width() >= button->sizeHint().width());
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
        form->edittype->setText("typed");
        if (button.isEmpty())
            form->close();
        else
            QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    QString value = "before";
    QCOMPARE(InputText(value, "Caption", "Prompt"), confirmed);
    QCOMPARE(value, text);
    QCOMPARE(shownCaption, QString("Caption"));
    QCOMPARE(shownPrompt, QString("Prompt"));
    QCOMPARE(shownText, QString("before"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFrmDFSettings::enterKey_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::newRow("Return in the edit")
        << "edittype" << int(Qt::Key_Return) << false << int(QDialog::Rejected);
    QTest::newRow("Enter in the edit")
        << "edittype" << int(Qt::Key_Enter) << false << int(QDialog::Rejected);
    QTest::newRow("Return on OK") << "btnOK" << int(Qt::Key_Return) << true
                                  << int(QDialog::Accepted);
    QTest::newRow("Enter on OK") << "btnOK" << int(Qt::Key_Enter) << true << int(QDialog::Accepted);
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
