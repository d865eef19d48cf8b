/*
 * Makes icons from the desktop theme or from drawing functions. DrawnIcon renders a function
 * written for a 32-unit square into transparent pixmaps at six sizes. ThemedIcon tries up to two
 * theme names and falls back to that drawing when neither is found. The folder, scan and delete
 * icons pair theme names with drawings kept here.
 */
#include "ToolIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

QIcon DrawnIcon(void (*draw)(QPainter&))
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale maps the 32-unit square onto each pixmap: at 16 pixels the factor is 0.5, and
        // a 2-unit pen draws one pixel wide.
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

void DrawMagnifier(QPainter& painter)
{
    painter.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(28, 28));
    painter.setPen(QPen(QColor(38, 110, 190), 3));
    painter.setBrush(QColor(220, 235, 250));
    painter.drawEllipse(QPointF(13, 13), 9, 9);
}

void DrawFolder(QPainter& painter)
{
    painter.setPen(QPen(QColor(150, 110, 20), 1.5));
    painter.setBrush(QColor(240, 190, 70));
    painter.drawRoundedRect(QRectF(3, 7, 12, 6), 2, 2);
    painter.drawRoundedRect(QRectF(3, 10, 26, 17), 2, 2);
}

void DrawBin(QPainter& painter)
{
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRect(QRectF(8, 10, 16, 18));
    painter.drawRect(QRectF(6, 6, 20, 4));
    painter.drawRect(QRectF(13, 3, 6, 3));
    for (const qreal x : {12.0, 16.0, 20.0})
        painter.drawLine(QPointF(x, 13), QPointF(x, 25));
}

} // namespace

QIcon ThemedIcon(const char* name, const char* second, void (*draw)(QPainter&))
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    // The second name is tried only when the first gives nothing and a second name is given.
    if (icon.isNull() && second)
        icon = QIcon::fromTheme(QString::fromLatin1(second));
    // A drawing is made only when neither theme name is found.
    return icon.isNull() ? DrawnIcon(draw) : icon;
}

QIcon FolderIcon()
{
    return ThemedIcon("folder-open", "folder", DrawFolder);
}

QIcon ScanIcon()
{
    return ThemedIcon("edit-find", "system-search", DrawMagnifier);
}

QIcon DeleteIcon()
{
    return ThemedIcon("edit-delete", "user-trash", DrawBin);
}
