// Folders reach the main window from outside its folder dialog: dropped from a file manager,
// handed over by a later start, with or without a scan, or typed into the folder field.
#include "app/FrmTSCMain.h"
#include "FixtureTree.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"

#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

namespace {

// Message boxes are answered by the test, never shown.
class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;
    QStringList Shown;
    // Every message text is recorded, so tests can tell which warnings were raised. Each box
    // returns 6.
    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Shown.append(text);
        return 6;
    }
};

} // namespace

// Each test builds its own fixture tree and window. Only the temporary home is shared across the
// run.
class TestFolderDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dropChoosesFolders_data();
    void dropChoosesFolders();
    void handedOverFoldersAreScanned();
    void typedFoldersAreChosen_data();
    void typedFoldersAreChosen();

private:
    QTemporaryDir fHome;
};

void TestFolderDrop::initTestCase()
{
    QVERIFY(fHome.isValid());
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + "/data").toUtf8());
    // The session bus address points at a path inside the temporary home.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

void TestFolderDrop::dropChoosesFolders_data()
{
    // Names under the fixture's root; one with "://" is taken as a URL as it is.
    QTest::addColumn<QStringList>("dropped");
    // A URL that is not a local file is refused, and so is a file. A drop is accepted when at
    // least one folder is in it, and only the folders are taken.
    QTest::addColumn<QStringList>("chosen"); // empty: the drop is refused, nothing changes

    QTest::newRow("two folders") << QStringList{"a", "b c"} << QStringList{"a", "b c"};
    QTest::newRow("a file among folders") << QStringList{"a/file.txt", "b c"} << QStringList{"b c"};
    QTest::newRow("only a file") << QStringList{"a/file.txt"} << QStringList{};
    QTest::newRow("web address") << QStringList{"https://example.org/a"} << QStringList{};
}

void TestFolderDrop::dropChoosesFolders()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, chosen);
    TFixtureTree tree;
    tree.Write("a/file.txt", "x");
    tree.MakeFolder("b c");
    tree.MakeFolder("exe");
    TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.MakeFolder("config") + "/"));
    window.show();
    // Kept so that a refused drop can be shown to leave the folder field as it was.
    const QString before = window.findChild<QLineEdit*>("edPath")->text();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls.append(name.contains("://") ? QUrl(name) : QUrl::fromLocalFile(tree.Path(name)));
    data.setUrls(urls);
    const QPoint middle = window.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The drag must already be refused on entry when nothing in it could be chosen.
    QCOMPARE(enter.isAccepted(), !chosen.isEmpty());
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(drop.isAccepted(), !chosen.isEmpty());

    QStringList expected;
    for (const QString& name : chosen)
        expected.append(tree.Path(name));
    const QString shown = window.findChild<QLineEdit*>("edPath")->text();
    if (chosen.isEmpty()) {
        QVERIFY(window.Config().includePath.isEmpty());
        QCOMPARE(shown, before);
    } else {
        QCOMPARE(window.Config().includePath, expected);
        // The field shows the chosen folders joined with ";", as typed paths are.
        QCOMPARE(shown, expected.join(';'));
        // The folder dialog keeps them as its own rows.
        for (const QString& folder : expected)
            QVERIFY(window.Config().includePathCustom.contains(folder));
    }
}

void TestFolderDrop::handedOverFoldersAreScanned()
{
    TFixtureTree tree;
    // Two identical files in nested folders form one group of two rows.
    tree.Write("data/one.bin", PatternBytes(3000, 1));
    tree.Write("data/sub/one.bin", PatternBytes(3000, 1));
    tree.MakeFolder("exe");
    TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.MakeFolder("config") + "/"));
    window.show();
    // true asks for a scan after the folders are taken. The folder is handed over as a file URL
    // string.
    QVERIFY(window.ChooseFolders({QUrl::fromLocalFile(tree.Path("data")).toString()}, true));
    QTRY_VERIFY(!window.StatusText().isEmpty());
    QVERIFY(window.SearchHolper()->WaitForIdle(5000));
    QCOMPARE(window.Rows().RowCount(), size_t(2));
    QVERIFY(window.Shown.isEmpty());
    // A missing folder is no choice: the chosen ones stay.
    QVERIFY(!window.ChooseFolders({tree.Path("missing")}));
    QCOMPARE(window.Config().includePath, QStringList{tree.Path("data")});
}

void TestFolderDrop::typedFoldersAreChosen_data()
{
    // "<root>" stands for the fixture's root.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else the field is left
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("missing"); // named in the warning
    // Spaces around entries and an empty entry after a trailing ";" are dropped. A folder that
    // does not exist, or a relative name, is still chosen but named in one warning. " ; " clears
    // the list.
    QTest::newRow("two, left by Tab") << " <root>/a ;<root>/b c;" << false
                                      << QStringList{"<root>/a", "<root>/b c"} << QStringList{};
    QTest::newRow("one, Enter scans")
        << "<root>/a" << true << QStringList{"<root>/a"} << QStringList{};
    QTest::newRow("a missing one is kept and named")
        << "<root>/a;<root>/gone;relative" << true
        << QStringList{"<root>/a", "<root>/gone", "relative"}
        << QStringList{"<root>/gone", "relative"};
    QTest::newRow("cleared") << " ; " << false << QStringList{} << QStringList{};
}

void TestFolderDrop::typedFoldersAreChosen()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, missing);
    TFixtureTree tree;
    tree.Write("a/one.bin", PatternBytes(3000, 1));
    tree.Write("a/sub/one.bin", PatternBytes(3000, 1));
    tree.MakeFolder("b c");
    tree.MakeFolder("exe");
    TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.MakeFolder("config") + "/"));
    // A folder chosen beforehand, which every row's typed text replaces.
    window.Config().includePath = {tree.Path("b c")};
    window.show();
    // The window must be active for key clicks to reach the field.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString root = tree.Root();
    auto* field = window.findChild<QLineEdit*>("edPath");
    field->setFocus();
    // Selecting all first makes the typed text replace the field's contents.
    field->selectAll();
    // Example: with root /tmp/r, "<root>/a" is typed as "/tmp/r/a".
    QTest::keyClicks(field, QString(typed).replace("<root>/", root + "/"));
    // Tab leaves the field, so the text is taken on leaving without starting a scan.
    QTest::keyClick(field, enter ? Qt::Key_Return : Qt::Key_Tab);
    QStringList expected;
    for (const QString& folder : chosen)
        expected.append(QString(folder).replace("<root>/", root + "/"));
    QCOMPARE(window.Config().includePath, expected);
    for (const QString& folder : expected)
        QVERIFY(window.Config().includePathCustom.contains(folder));
    // Nothing typed is lost: the field shows the chosen list, or the hint when it is empty.
    QCOMPARE(field->text(), expected.join(';'));
    QVERIFY(!field->placeholderText().isEmpty());
    if (missing.isEmpty()) {
        QVERIFY(window.Shown.isEmpty());
    } else {
        // All missing folders are named in a single message, not one message each.
        QCOMPARE(window.Shown.size(), 1);
        for (const QString& folder : missing)
            QVERIFY(window.Shown.first().contains(QString(folder).replace("<root>/", root + "/")));
    }
    // Enter scans as before, unless something typed needs the user first.
    if (enter && missing.isEmpty()) {
        QTRY_VERIFY(!window.StatusText().isEmpty());
        QVERIFY(window.SearchHolper()->WaitForIdle(5000));
        // The scan finds the one pair under a/.
        QCOMPARE(window.Rows().RowCount(), size_t(2));
    } else {
        QVERIFY(window.StatusText().isEmpty());
    }
}

QTEST_MAIN(TestFolderDrop)
#include "tst_folderdrop.moc"
