// The About dialog: what a bug report needs, shown as selectable text.
#include "dialogs/FrmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <zip.h>

// Each test builds its own dialog and reads its labels by object name.
class TestFrmAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsVersionLibrariesAndPaths();
    void closeButtonCloses();
};

void TestFrmAbout::showsVersionLibrariesAndPaths()
{
    TAppConfig config;
    // A long path with spaces checks that the path labels are shown whole and selectable.
    config.DataPath = "/home/someone/.config/a folder with a rather long name/Twinscout/";
    config.ConfigFile = config.DataPath + "Config.ini";
    TfrmAbout dialog(config);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A missing label gives an empty string, so the contains checks fail instead of dereferencing
    // a null pointer.
    const auto text = [&dialog](const char* name) {
        const auto* label = dialog.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    };
    QVERIFY(text("lblVersion").contains(TWINSCOUT_VERSION));
    QVERIFY(text("lblLibraries").contains(QString("Qt ") + qVersion()));
    // The libzip version comes from the linked library itself.
    QVERIFY(text("lblLibraries").contains(QString("libzip ") + zip_libzip_version()));
    for (const char* name : {"lblDataPath", "lblConfigFile"}) {
        const auto* label = dialog.findChild<QLabel*>(name);
        QVERIFY(label);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Shown whole, never cut to the width of the dialog.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->sizeHint().height());
    }
    QCOMPARE(text("lblDataPath"), config.DataPath);
    QCOMPARE(text("lblConfigFile"), config.ConfigFile);
}

void TestFrmAbout::closeButtonCloses()
{
    // A default config is enough, since only the close button is tested.
    TfrmAbout dialog{TAppConfig()};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* close = dialog.findChild<QPushButton*>("btnClose");
    QVERIFY(close && !close->text().isEmpty());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
