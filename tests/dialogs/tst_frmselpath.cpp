// The folder dialog over a hand-made disk list: its rows, and what OK, Remove, Add and closing
// do to the configured folder lists.
#include "config/EnvironmentStrings.h"
#include "config/PublicFuns.h"
#include "config/ShellNames.h"
#include "dialogs/FrmSelPath.h"

#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Each volume is numbered one past the disk's current partition count. A GUID of "/dev/<disk>" is
// set only when there is a path. TotalFree is one more than FreeAvailable, so the Free column's
// "1,023 Bytes" for "/" shows that FreeAvailable is what gets displayed.
void AddVolume(THardDisk& disk, const QString& path, quint64 total, quint64 available)
{
    auto partition = std::make_unique<TDiskPartition>();
    partition->PartNo = static_cast<quint32>(disk.Partitions().Count() + 1);
    partition->GUID = path.isEmpty() ? QString() : "/dev/" + disk.Name();
    partition->PathName = path;
    partition->TotalSpace = total;
    partition->FreeAvailable = available;
    partition->TotalFree = available + 1;
    disk.Partitions().Add(std::move(partition));
}

// "/home" before "/" on the disk, so the rows must be sorted; a partition without a mount
// point; a disk of unknown media whose volume is not offered.
std::unique_ptr<TDiskList> FakeDisks()
{
    auto disks = std::make_unique<TDiskList>();
    // Add returns the disk it now owns, so volumes can still be appended through this pointer.
    THardDisk* fixed =
        disks->Add(std::make_unique<THardDisk>(0, "sda", FixedMedia, 1 << 30, BusTypeSata));
    // 10485760 bytes is exactly 10 × 1024², shown as "10.00 MB", and 1536 is 1.5 × 1024, shown as
    // "1.50 KB".
    AddVolume(*fixed, "/home", 10485760, 1536);
    AddVolume(*fixed, "", 0, 0);
    // 5368709120 is 5 × 1024³, "5.00 GB", while 1023 stays below 1024 and is shown in bytes with a
    // group separator.
    AddVolume(*fixed, "/", 5368709120, 1023);
    THardDisk* stick =
        disks->Add(std::make_unique<THardDisk>(1, "sdb", RemovableMedia, 1 << 26, BusTypeUsb));
    // 1649267441664 is 1.5 × 1024⁴, shown as "1.50 TB".
    AddVolume(*stick, "/media/stick", 1649267441664, 0);
    THardDisk* odd =
        disks->Add(std::make_unique<THardDisk>(2, "sdc", Unknown, 1 << 20, BusTypeUnknown));
    // This disk has Unknown media, so its volume must not become a row even though it is mounted.
    AddVolume(*odd, "/mnt/odd", 1024, 1024);
    return disks;
}

QString Documents()
{
    return ExpandPathTokens("%MYDOCUMENTS%");
}

QString Desktop()
{
    return ExpandPathTokens("%DESKTOP%");
}

// "/HOME" and the upper-cased Documents path test case-blind matching against rows. "/srv/custom"
// differs from the custom "/srv/Custom" only in case. "/not/listed" matches no row, so OK drops
// it.
TAppConfig StartConfig()
{
    TAppConfig config;
    config.includePath = {"/HOME", Documents().toUpper(), "/srv/custom", "/not/listed"};
    config.includePathCustom = {"/srv/Custom", "/tmp/other"};
    return config;
}

// Where the list paints the check box of a row.
QPoint CheckBoxCentre(QTreeWidget& list, QTreeWidgetItem* item)
{
    // Rebuilds the style option the view would paint with, so the style can report where the
    // indicator lies. If the features or sizes drift from what the list really paints, the
    // computed point can miss the box.
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualItemRect(item);
    // The width is limited to the first column, where the check box is drawn.
    option.rect.setWidth(list.header()->sectionSize(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = list.iconSize();
    option.text = item->text(0);
    option.font = list.font();
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

QStringList RowPaths(const TFrmSelPath& dialog)
{
    QStringList paths;
    for (int i = 0; i < dialog.RowCount(); ++i)
        paths.append(dialog.Row(i)->path);
    return paths;
}

} // namespace

class TestFrmSelPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void layoutAndTexts();
    void buttons_data();
    void buttons();
    void closingLeavesTheListsAlone();
    void clickOnRowTicksIt_data();
    void clickOnRowTicksIt();
};

void TestFrmSelPath::initTestCase()
{
    // "1,023 Bytes" needs an en-US group separator. The Documents check ensures the %MYDOCUMENTS%
    // token was really expanded before rows are compared with it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(!Documents().isEmpty() && !Documents().contains('%'));
}

// Expected row order: mounted volumes with "/" before "/home", although the disk lists "/home"
// first, then the stick, Documents, Desktop, and the two custom folders. A row is checked when
// includePath holds its path in any case. Folder rows show "-" for sizes and have image index 0.
void TestFrmSelPath::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("folderIcon");
    QTest::newRow("root first") << 0 << "/"
                                << QStringList{ShellDisplayName("/"), "5.00 GB", "1,023 Bytes"}
                                << false << false << false;
    QTest::newRow("case-blind check")
        << 1 << "/home" << QStringList{ShellDisplayName("/home"), "10.00 MB", "1.50 KB"} << true
        << false << false;
    QTest::newRow("removable") << 2 << "/media/stick"
                               << QStringList{"/media/stick", "1.50 TB", "0 Bytes"} << false
                               << false << false;
    QTest::newRow("documents") << 3 << Documents() << QStringList{"Documents", "-", "-"} << true
                               << false << true;
    QTest::newRow("desktop") << 4 << Desktop() << QStringList{"Desktop", "-", "-"} << false << false
                             << true;
    // Checked through includePath's "/srv/custom", even though it differs in case.
    QTest::newRow("user folder") << 5 << "/srv/Custom" << QStringList{"/srv/Custom", "-", "-"}
                                 << true << true << true;
    QTest::newRow("user folder, unchecked")
        << 6 << "/tmp/other" << QStringList{"/tmp/other", "-", "-"} << false << true << true;
}

void TestFrmSelPath::rows()
{
    QFETCH(int, row);
    QFETCH(QString, path);
    QFETCH(QStringList, cells);
    QFETCH(bool, checked);
    QFETCH(bool, add);
    QFETCH(bool, folderIcon);
    TAppConfig config = StartConfig();
    // The factory is called by the dialog itself, so each test gets a fresh disk list.
    TFrmSelPath dialog(config, FakeDisks);
    // No unmounted partition and nothing from the disk of unknown media.
    QCOMPARE(dialog.RowCount(), 7);
    const TDriveInfo* info = dialog.Row(row);
    QVERIFY(info);
    QCOMPARE(info->path, path);
    QCOMPARE(info->Checked, checked);
    QCOMPARE(info->add, add);
    // Image index 0 marks a folder row; drive rows use other non-negative indices.
    QCOMPARE(info->ImageIndex == 0, folderIcon);
    QVERIFY(info->ImageIndex >= 0);
    const QTreeWidgetItem* item = dialog.PathList()->topLevelItem(row);
    QCOMPARE(QStringList({item->text(0), item->text(1), item->text(2)}), cells);
    QCOMPARE(item->checkState(0), checked ? Qt::Checked : Qt::Unchecked);
    QVERIFY(!item->icon(0).isNull());
}

void TestFrmSelPath::layoutAndTexts()
{
    TAppConfig config = StartConfig();
    // A factory returning null stands for no disk information at all.
    TFrmSelPath dialog(config, [] { return std::unique_ptr<TDiskList>(); });
    // Without disks only the folder rows are offered.
    QCOMPARE(RowPaths(dialog), QStringList({Documents(), Desktop(), "/srv/Custom", "/tmp/other"}));
    QCOMPARE(dialog.windowTitle(), QString("Select Folders"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The title changes from "Select Folders" to "Locations" once the dialog is shown.
    QCOMPARE(dialog.windowTitle(), QString("Locations"));
    auto* list = dialog.findChild<QTreeWidget*>("lvpath");
    QVERIFY(list);
    QCOMPARE(list->headerItem()->text(0), QString("Path"));
    QCOMPARE(list->headerItem()->text(1), QString("Total Size"));
    QCOMPARE(list->headerItem()->text(2), QString("Free Size"));
    QCOMPARE(list->header()->sectionSize(0), 371);
    QCOMPARE(list->header()->sectionSize(1), 150);
    QCOMPARE(list->header()->sectionSize(2), 150);
    // The icon size follows the screen's logical DPI rather than a fixed value.
    QCOMPARE(list->iconSize().width(), IconSizeForDpi(dialog.screen()->logicalDotsPerInch()));
    QCOMPARE(dialog.findChild<QPushButton*>("btnAdd")->text(), QString("Add Folder"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnRemove")->text(), QString("Remove"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->text().toUpper(), QString("OK"));
}

void TestFrmSelPath::buttons_data()
{
    // Steps: "check N", "uncheck N", "remove", "add PATH", "add" (picker cancelled), "ok".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("includePath");
    QTest::addColumn<QStringList>("includePathCustom");
    // OK rebuilds includePath from checked rows in row order and in the rows' spelling, so "/HOME"
    // becomes "/home" and "/not/listed" is dropped. The custom list keeps both rows.
    QTest::newRow("ok keeps row order and the rows' spelling")
        << QStringList{"ok"} << QStringList{"/home", Documents(), "/srv/Custom"}
        << QStringList{"/srv/Custom", "/tmp/other"};
    // Unchecking /home and checking Desktop and "/" gives "/" first, because row order wins over
    // the order of clicks.
    QTest::newRow("check boxes decide") << QStringList{"uncheck 1", "check 4", "check 0", "ok"}
                                        << QStringList{"/", Documents(), Desktop(), "/srv/Custom"}
                                        << QStringList{"/srv/Custom", "/tmp/other"};
    // Remove deletes every checked row, drive rows included. All four checked rows, the two custom
    // folders among them, disappear and leave both lists empty.
    QTest::newRow("remove deletes checked rows")
        << QStringList{"check 6", "remove", "ok"} << QStringList{} << QStringList{};
    // The empty pick in the middle adds nothing. Each real pick appends a checked row even when it
    // repeats, so "/picked" appears twice in both lists.
    QTest::newRow("added twice, checked")
        << QStringList{"add /picked", "add", "add /picked", "ok"}
        << QStringList{"/home", Documents(), "/srv/Custom", "/picked", "/picked"}
        << QStringList{"/srv/Custom", "/tmp/other", "/picked", "/picked"};
}

void TestFrmSelPath::buttons()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, includePath);
    QFETCH(QStringList, includePathCustom);
    TAppConfig config = StartConfig();
    TFrmSelPath dialog(config, FakeDisks);
    QString picked;
    // An empty string from the picker acts as a cancelled choice.
    dialog.SetFolderPicker([&picked](QWidget*) { return picked; });
    for (const QString& step : steps) {
        const QString verb = step.section(' ', 0, 0);
        // section(' ', 1) keeps everything after the first space, so a path containing spaces
        // stays whole.
        const QString argument = step.section(' ', 1);
        if (verb == "check" || verb == "uncheck") {
            // Through the list, as a click on the box does.
            dialog.PathList()
                ->topLevelItem(argument.toInt())
                ->setCheckState(0, verb == "check" ? Qt::Checked : Qt::Unchecked);
        } else if (verb == "remove") {
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnRemove"), Qt::LeftButton);
        } else if (verb == "add") {
            picked = argument;
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        } else if (verb == "ok") {
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
    }
    QCOMPARE(config.includePath, includePath);
    QCOMPARE(config.includePathCustom, includePathCustom);
    // Rows agree with their check boxes.
    for (int i = 0; i < dialog.RowCount(); ++i)
        QCOMPARE(dialog.Row(i)->Checked,
                 dialog.PathList()->topLevelItem(i)->checkState(0) == Qt::Checked);
}

void TestFrmSelPath::closingLeavesTheListsAlone()
{
    TAppConfig config = StartConfig();
    const TAppConfig before = config;
    TFrmSelPath dialog(config, FakeDisks);
    dialog.SetFolderPicker([](QWidget*) { return QString("/picked"); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The add and remove slots are called directly here. The picked folder arrives checked, so
    // Remove takes it away with /home, Documents and /srv/Custom.
    dialog.btnAddClick();
    dialog.btnRemoveClick();
    QCOMPARE(RowPaths(dialog), QStringList({"/", "/media/stick", Desktop(), "/tmp/other"}));
    QVERIFY(dialog.close());
    // close() on a dialog counts as rejection, and the configuration must not change.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(config.includePath, before.includePath);
    QCOMPARE(config.includePathCustom, before.includePathCustom);
    // Reopened, the rows are as the user left them.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog keeps its rows across hide and show and does not rebuild them from the
    // configuration.
    QCOMPARE(dialog.RowCount(), 4);
}

void TestFrmSelPath::clickOnRowTicksIt_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onBox");
    QTest::addColumn<bool>("selectedFirst");
    QTest::newRow("box of an unticked row") << 0 << true << false;
    QTest::newRow("box of a ticked row") << 1 << true << false;
    // Row 4, Desktop, is made current first, so the click lands on an already selected row.
    QTest::newRow("box of the selected row") << 4 << true << true;
    QTest::newRow("name of a row") << 2 << false << false;
}

void TestFrmSelPath::clickOnRowTicksIt()
{
    QFETCH(int, row);
    QFETCH(bool, onBox);
    QFETCH(bool, selectedFirst);
    TAppConfig config = StartConfig();
    TFrmSelPath dialog(config, FakeDisks);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget& list = *dialog.PathList();
    QTreeWidgetItem* item = list.topLevelItem(row);
    if (selectedFirst)
        list.setCurrentItem(item);
    const bool before = dialog.Row(row)->Checked;
    // A click on the row's text, away from the box, must tick the row just as a click on the box
    // does.
    const QPoint where = onBox ? CheckBoxCentre(list, item) : list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(dialog.Row(row)->Checked, !before);
    QCOMPARE(item->checkState(0), before ? Qt::Unchecked : Qt::Checked);
    // A second click soon after, which arrives as a double click, takes the tick back.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
    // The release after the double click completes the press that mouseDClick leaves behind.
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(dialog.Row(row)->Checked, before);
    // Pressed on one row and let go on another: nothing changes.
    QTreeWidgetItem* other = list.topLevelItem(row == 0 ? 1 : 0);
    const bool otherBefore = other->checkState(0) == Qt::Checked;
    // The press and release fall on different rows, so neither row's tick may change.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, where);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(other).center());
    QCOMPARE(dialog.Row(row)->Checked, before);
    QCOMPARE(other->checkState(0) == Qt::Checked, otherBefore);
}

// These tests show real windows and click on them, so a full GUI application is needed.
QTEST_MAIN(TestFrmSelPath)
#include "tst_frmselpath.moc"
