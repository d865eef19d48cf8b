// A saved result in the main window: saved with its ticks, opened again from the menu, a drop
// or a later start, changed members marked, and the summary in the status line.
#include "app/FrmTSCMain.h"
#include "FixtureTree.h"
#include "gui/review/ResultModel.h"
#include "review/ResultFile.h"
#include "ribbon/RibbonCommandIds.h"
#include "search/SearchHolper.h"
#include "TestEnvironment.h"

#include <QMimeData>
#include <QtTest>

namespace {

// The window with its file picker and message dialogs replaced: the picker returns Picked and
// every message is recorded.
class TTestWindow : public TFrmTSCMain
{
public:
    using TFrmTSCMain::TFrmTSCMain;
    QStringList Shown;
    QString Picked;
    int ShowMessageDlg(TMsgDlgType, const QString& text, TMsgDlgButtons) override
    {
        Shown.append(text);
        // Every message gets the same fixed answer. The test checks afterwards that no message was
        // shown at all while opening.
        return 6;
    }

protected:
    // Saving and opening both ask this picker, so one field covers both. The flag is ignored.
    QString PickResultFile(bool) override { return Picked; }
};

// The name column's text per full path, and which rows are ticked.
QMap<QString, QPair<QString, bool>> ShownRows(TFrmTSCMain& window)
{
    QMap<QString, QPair<QString, bool>> rows;
    TResultModel* model = window.Model();
    // Keyed by full path, so rows of the same name in different folders stay apart. The value
    // pairs the displayed name with whether the check state is Checked.
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex name = model->index(i, TResultModel::ColName);
        rows.insert(model->data(name, TResultModel::FileNameRole).toString(),
                    {model->data(name).toString(),
                     model->data(name, Qt::CheckStateRole).toInt() == Qt::Checked});
    }
    return rows;
}

} // namespace

class TestResultFileWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void savedTicksComeBack_data();
    void savedTicksComeBack();

private:
    QTemporaryDir fHome;
};

// Points the home, config and data locations into a temporary folder, and the session bus at a
// socket path there that nothing creates.
void TestResultFileWindow::initTestCase()
{
    QVERIFY(fHome.isValid());
    qputenv("HOME", fHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (fHome.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (fHome.path() + "/data").toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome.path() + "/no-bus").toUtf8());
}

// The three ways a saved result reaches the window: the Open command, a file dropped on the
// window, and a path handed over as a URL.
void TestResultFileWindow::savedTicksComeBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu") << "menu";
    QTest::newRow("drop") << "drop";
    QTest::newRow("handed over") << "handed over";
}

void TestResultFileWindow::savedTicksComeBack()
{
    QFETCH(QString, how);
    TFixtureTree tree;
    // One name, so that every compare mode groups them.
    const QString a = tree.Write("data/same.bin", PatternBytes(3000, 1));
    const QString b = tree.Write("data/sub/same.bin", PatternBytes(3000, 1));
    // All three files have the same 3000 bytes, so the scan puts them in one group of three rows.
    const QString c = tree.Write("data/other/same.bin", PatternBytes(3000, 1));
    tree.MakeFolder("exe");
    const QString saved = tree.Path("kept.tsresult");
    {
        TTestWindow window(
            TestEnvironment(tree.Path("exe") + "/", tree.MakeFolder("config") + "/"));
        window.show();
        QVERIFY(window.ChooseFolders({tree.Path("data")}, true));
        QTRY_VERIFY(!window.StatusText().isEmpty());
        QVERIFY(window.SearchHolper()->WaitForIdle(5000));
        QTRY_COMPARE(window.Rows().RowCount(), size_t(3));
        // Only b is ticked, so the reopened list must show exactly that one tick.
        for (size_t i = 0; i < window.Rows().RowCount(); ++i)
            window.Rows().Row(i)->Checked = window.Rows().Row(i)->FileData->FileName() == b;
        window.Picked = saved;
        // Picked answers the save dialog with the target path. On failure the recorded messages
        // are printed.
        QCOMPARE(window.RibbonExecute(RibbonIds::Cmd_SaveResult), drDone);
        QVERIFY2(QFile::exists(saved), qPrintable(window.Shown.join('\n')));
    }
    // Edited since: the same size, other bytes.
    {
        QFile file(c);
        // ReadWrite opens without truncating, so writing one byte at the start changes the content
        // but keeps the size at 3000.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write("Z") == 1);
    }

    // A new window over the same exe and config folders, with nothing carried over from the first
    // apart from the saved file.
    TTestWindow window(TestEnvironment(tree.Path("exe") + "/", tree.Path("config") + "/"));
    window.show();
    if (how == "menu") {
        window.Picked = saved;
        QCOMPARE(window.RibbonExecute(RibbonIds::Cmd_OpenResult), drDone);
    } else if (how == "drop") {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(saved)});
        const QPoint middle = window.rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // The enter event must be accepted, or Qt would not deliver a drop; the test sends both
        // itself.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QVERIFY(drop.isAccepted());
    } else {
        // Turns a file URL, as it might arrive at start-up, into the local path of a result file.
        const QStringList results =
            TFrmTSCMain::ResultFilesIn({QUrl::fromLocalFile(saved).toString()});
        QCOMPARE(results, QStringList{saved});
        QVERIFY(window.OpenResultFile(results.first()));
    }
    QVERIFY2(window.Shown.isEmpty(), qPrintable(window.Shown.join('\n')));
    const auto rows = ShownRows(window);
    QCOMPARE(rows.size(), 3);
    // The ticks come back from the file: only b is ticked.
    QVERIFY(!rows[a].second && rows[b].second && !rows[c].second);
    QCOMPARE(rows[a].first, QString("same.bin"));
    // c keeps its size but not its bytes, so it is marked as changed rather than gone.
    QCOMPARE(rows[c].first, QString("same.bin (changed)"));
    // One group opened, no member missing, one changed, matching the single edit above.
    QVERIFY2(window.StatusText().contains("Opened 1 group; 0 files gone, 1 changed"),
             qPrintable(window.StatusText()));
    QVERIFY2(window.SelectionStatusText().contains("1 file(s) ticked"),
             qPrintable(window.SelectionStatusText()));
}

QTEST_MAIN(TestResultFileWindow)
#include "tst_resultfilewindow.moc"
