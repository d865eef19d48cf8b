// Every ribbon command that shows a picture has one at each size the ribbon draws, also on a
// desktop without an icon theme; commands without a picture get none.
#include "app/RibbonIcons.h"
#include "ribbon/CommandTable.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

class TestRibbonIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfEveryCommand();
};

namespace {

// Drop-down entries that are choices (sizes, schedules, rules) show only their text.
bool ShowsPicture(const TRibbonCommand& command)
{
    switch (command.Control) {
    case rcButton:
    case rcDropDownButton:
    case rcSplitButtonPart:
    case rcGallery:
    case rcColorPicker:
        return true;
    case rcToggle: {
        const TRibbonCommand* parent = FindRibbonCommand(QString::fromLatin1(command.Parent));
        return !parent || parent->Control == rcGroup ||
               QLatin1String(parent->Name) == QLatin1String("Cmd_CMode");
    }
    default:
        return false;
    }
}

bool HasInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

void TestRibbonIcons::picturesOfEveryCommand()
{
    // No theme here: every picture is the program's own drawing.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    for (const TRibbonCommand& command : RibbonCommands()) {
        const QIcon icon = RibbonCommandIcon(command.NameText());
        // A group's own picture is optional: collapsed, it borrows its first control's.
        if (command.Control == rcGroup)
            continue;
        if (!ShowsPicture(command)) {
            QVERIFY2(icon.isNull(), command.Name);
            continue;
        }
        QVERIFY2(!icon.isNull(), command.Name);
        for (const int size : {16, 24, 32, 48}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), command.Name);
            QVERIFY2(HasInk(icon.pixmap(size, size)), command.Name);
        }
    }
}

QTEST_MAIN(TestRibbonIcons)
#include "tst_ribbonicons.moc"
