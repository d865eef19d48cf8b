// The window's own habits: it opens where, as large and as split as it was left, and always
// inside the screen, whatever the scale.
#include "app/FrmTSCMain.h"
#include "app/WindowPlacement.h"
#include "review/ResultListView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>

void TFrmTSCMain::FitToScreen()
{
    const QSize designed(800, 600);
    const QScreen* display = screen();
    if (!display) {
        setMinimumSize(designed);
        return;
    }
    // At a high scale factor the designed minimum can be larger than a whole laptop screen;
    // the frame the desktop adds must fit as well.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QRect area = display->availableGeometry();
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    setMinimumSize(designed.boundedTo(room));
    if (!isVisible()) {
        resize(QSize(1008, 601).boundedTo(room));
        return;
    }
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    // A place stored on another screen layout, or a window dragged half off: back inside.
    if (!isMaximized() && !isFullScreen()) {
        const QRect inside = FitIntoArea(QRect(pos(), size() + frame), area);
        if (inside.topLeft() != pos())
            move(inside.topLeft());
    }
}

void TFrmTSCMain::RestoreWindowSettings()
{
    const TWindowSettings& stored = fConfig.Window;
    QHeaderView* header = lvfile->header();
    const QList<TColumnPlace> columns = ColumnPlacesFromText(stored.Columns, header->count());
    for (int shown = 0; shown < columns.size(); ++shown) {
        header->moveSection(header->visualIndex(columns[shown].Column), shown);
        header->resizeSection(columns[shown].Column, columns[shown].Width);
    }
    if (!stored.Splitter.isEmpty())
        spl1->restoreState(stored.Splitter);
    if (stored.Normal.isValid()) {
        const QScreen* display = QGuiApplication::screenAt(stored.Normal.center());
        if (!display)
            display = screen();
        // The frame is not known before the window shows; the first show fits it in.
        setGeometry(display ? FitIntoArea(stored.Normal, display->availableGeometry())
                            : stored.Normal);
    }
    if (stored.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmTSCMain::KeepWindowSettings()
{
    // A window that never showed has nothing of the user's to keep.
    if (!fStartupDone)
        return;
    TWindowSettings& window = fConfig.Window;
    window.Normal = normalGeometry();
    window.Maximized = isMaximized();
    QList<TColumnPlace> columns;
    const QHeaderView* header = lvfile->header();
    for (int shown = 0; shown < header->count(); ++shown) {
        const int column = header->logicalIndex(shown);
        columns.append({column, lvfile->ChosenSectionSize(column)});
    }
    window.Columns = ColumnPlacesText(columns);
    window.Splitter = spl1->saveState();
}
