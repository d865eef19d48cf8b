/*
 * Draws the ribbon's pictures in a 32-unit square with a few shared pens and colours, and maps
 * command names to them. RibbonCommandIcon first gives two names the search bar's pictures, then
 * scans kPictures. An entry with a theme name tries the desktop theme, and its second name, before
 * falling back to the drawing. An entry without one is always drawn. LanguageMarkIcon builds its
 * two drawn marks once, on first call. SupportUnreadIcon repaints the support picture at six sizes
 * with a dot in the top right corner.
 */
#include "RibbonIcons.h"

#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using TDraw = void (*)(QPainter&);

// The shared colours: ink for outlines, blue for the parts that carry meaning, paper for fills.
const QColor kInk(60, 60, 60);
const QColor kBlue(38, 110, 190);
const QColor kPaper(250, 250, 250);

// Widths are in units of the 32-unit square, so the default of 2 becomes one pixel at 16 pixels.
void Pen(QPainter& painter, const QColor& colour, qreal width = 2)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// One page is 14 by 19 units with its top left at (x, y).
void Page(QPainter& painter, qreal x, qreal y)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(x, y, 14, 19));
}

// Two pages and what makes them copies: a name and size tag, a part, or everything.
void Pages(QPainter& painter, qreal filled)
{
    // The second page is drawn later and lower right, so it covers part of the first.
    Page(painter, 3, 3);
    Page(painter, 15, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    // The blue fill sits inside each page and is 15 times `filled` tall. At 0.2 it is 3 units, at
    // 0.5 it is 7.5, and at 1.0 it is 15. At 0.0 it has no height and nothing shows.
    for (const QPointF& corner : {QPointF(5, 5), QPointF(17, 12)})
        painter.drawRect(QRectF(corner.x(), corner.y(), 10, 15 * filled));
}

void DrawCompare(QPainter& painter)
{
    Pages(painter, 0.0);
    Pen(painter, kBlue, 2.5);
    // Two parallel 6-unit strokes under the pages, 3 units apart.
    painter.drawLine(QPointF(6, 26), QPointF(12, 26));
    painter.drawLine(QPointF(6, 29), QPointF(12, 29));
}

void DrawCompareNameSize(QPainter& painter)
{
    Pages(painter, 0.2);
}

void DrawComparePart(QPainter& painter)
{
    Pages(painter, 0.5);
}

void DrawCompareAll(QPainter& painter)
{
    Pages(painter, 1.0);
}

void DrawCompareSizeOnly(QPainter& painter)
{
    Pages(painter, 0.0);
    Pen(painter, kBlue, 2.0);
    painter.drawLine(QPointF(5, 26), QPointF(29, 26));
}

void DrawCompareEmpty(QPainter& painter)
{
    // With no fill and no strokes, this is the bare pair of pages.
    Pages(painter, 0.0);
}

// A hill under a sun, in a page or frame whose top left is (x, y) and that is `w` wide.
void Landscape(QPainter& painter, qreal x, qreal y, qreal w)
{
    // The hill runs from both bottom corners up to a peak at 0.4 of the width, and the sun scales
    // with it. With w of 14, the peak is at (x + 5.6, y + 6.3) and the sun's centre at (x + 10.08,
    // y + 4.2), with a radius of 1.68.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawPolygon(QPolygonF({QPointF(x + 1.5, y + w), QPointF(x + w * 0.4, y + w * 0.45),
                                   QPointF(x + w - 1.5, y + w)}));
    painter.drawEllipse(QPointF(x + w * 0.72, y + w * 0.3), w * 0.12, w * 0.12);
}

void DrawCompareSimilar(QPainter& painter)
{
    Pages(painter, 0.0);
    // Each landscape starts 2 units below its page's top left and is as wide as the page.
    Landscape(painter, 3, 5, 14);
    Landscape(painter, 15, 12, 14);
}

void DrawSimilarity(QPainter& painter)
{
    Pen(painter, kInk, 2.0);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(12, 16), 9, 9);
    Pen(painter, kBlue, 2.5);
    // The centres are 8 apart and the radii are 9, so the two rings overlap. The blue ring is
    // drawn last and lies on top.
    painter.drawEllipse(QPointF(20, 16), 9, 9);
}

void DrawComparePictures(QPainter& painter)
{
    // Two 13-wide frames, one at x 2 and one at x 17, each with its landscape inside.
    for (const qreal x : {2.0, 17.0}) {
        Pen(painter, kInk, 1.5);
        painter.setBrush(kPaper);
        painter.drawRect(QRectF(x, 7, 13, 17));
        Landscape(painter, x, 8, 13);
    }
}

void Glyph(QPainter& painter, const QString& text, const QColor& colour, bool ring)
{
    // The ring is drawn first so that the letter lands on top of it.
    if (ring) {
        Pen(painter, colour, 2.5);
        painter.setBrush(kPaper);
        painter.drawEllipse(QRectF(3, 3, 26, 26));
    }
    QFont font = painter.font();
    // The pixel size is in units of the square, so the letter scales with the icon like the
    // strokes do.
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

void DrawFont(QPainter& painter)
{
    Glyph(painter, QStringLiteral("A"), kInk, false);
}

void DrawHelp(QPainter& painter)
{
    Glyph(painter, QStringLiteral("?"), kBlue, true);
}

void DrawAbout(QPainter& painter)
{
    Glyph(painter, QStringLiteral("i"), kBlue, true);
}

void DrawSwatch(QPainter& painter)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRect(QRectF(4, 4, 24, 11));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(QRectF(4, 17, 24, 11));
}

void CheckBox(QPainter& painter, bool ticked)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(5, 5, 22, 22));
    if (ticked) {
        // The tick has its own green and a wider pen than the box.
        Pen(painter, QColor(30, 140, 60), 3.5);
        painter.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 21), QPointF(23, 10)}));
    }
}

void DrawSelect(QPainter& painter)
{
    CheckBox(painter, true);
}

void DrawSelectNone(QPainter& painter)
{
    CheckBox(painter, false);
}

void DrawEye(QPainter& painter)
{
    Pen(painter, kInk, 2);
    painter.setBrush(kPaper);
    // Two quadratic curves between (3, 16) and (29, 16), bent up through (16, 3) and down through
    // (16, 29), close into an eye shape.
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 3, 29, 16);
    lid.quadTo(16, 29, 3, 16);
    painter.drawPath(lid);
    painter.setBrush(kBlue);
    painter.drawEllipse(QPointF(16, 16), 5, 5);
}

void DrawArchive(QPainter& painter)
{
    Pen(painter, QColor(120, 80, 30), 1.5);
    painter.setBrush(QColor(220, 180, 120));
    painter.drawRect(QRectF(4, 10, 24, 18));
    painter.drawRect(QRectF(3, 5, 26, 6));
    painter.drawLine(QPointF(12, 16), QPointF(20, 16));
}

// Both strokes start at the tip and run along the axes, and the signs of dx and dy choose their
// direction. The tip (26, 10) with -6 and 6 gives strokes to (20, 10) and (26, 16).
void Arrowhead(QPainter& painter, const QPointF& tip, qreal dx, qreal dy)
{
    painter.drawLine(tip, tip + QPointF(dx, 0));
    painter.drawLine(tip, tip + QPointF(0, dy));
}

void DrawUpdate(QPainter& painter)
{
    Pen(painter, QColor(30, 140, 60), 3);
    painter.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree: this arc starts at 30 degrees and spans
    // 270.
    painter.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 270 * 16);
    Arrowhead(painter, QPointF(26, 10), -6, 6);
}

void DrawRestore(QPainter& painter)
{
    Pen(painter, kBlue, 3);
    painter.setBrush(Qt::NoBrush);
    // This arc starts at 0 degrees and spans 200.
    painter.drawArc(QRectF(6, 8, 20, 18), 0, 200 * 16);
    Arrowhead(painter, QPointF(6, 20), 6, -6);
}

void DrawEnvelope(QPainter& painter)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(3, 8, 26, 17));
    painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
}

void DrawExport(QPainter& painter)
{
    Page(painter, 4, 4);
    Pen(painter, QColor(30, 140, 60), 3);
    painter.drawLine(QPointF(14, 20), QPointF(28, 20));
    Arrowhead(painter, QPointF(28, 20), -5, -5);
    // A third stroke from the same tip, along the diagonal.
    painter.drawLine(QPointF(28, 20), QPointF(23, 25));
}

void DrawGlobe(QPainter& painter)
{
    Pen(painter, kBlue, 2);
    painter.setBrush(QColor(220, 235, 250));
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(11, 4, 10, 24));
    painter.drawLine(QPointF(4, 16), QPointF(28, 16));
}

void DrawSupport(QPainter& painter)
{
    Pen(painter, QColor(200, 40, 40), 6);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(6, 6, 20, 20));
    Pen(painter, kPaper, 3);
    // Each pass paints a 16-degree arc in paper colour, centred on a diagonal, over the red ring.
    // That leaves four gaps.
    for (const int angle : {45, 135, 225, 315})
        painter.drawArc(QRectF(6, 6, 20, 20), (angle - 8) * 16, 16 * 16);
}

void DrawForum(QPainter& painter)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(QColor(220, 235, 250));
    painter.drawRoundedRect(QRectF(3, 5, 18, 12), 4, 4);
    painter.setBrush(QColor(235, 245, 220));
    painter.drawRoundedRect(QRectF(11, 14, 18, 12), 4, 4);
}

void DrawHome(QPainter& painter)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(8, 15, 16, 13));
    painter.setBrush(QColor(200, 70, 50));
    painter.drawPolygon(QPolygonF({QPointF(4, 16), QPointF(16, 5), QPointF(28, 16)}));
}

void DrawExclude(QPainter& painter)
{
    Pen(painter, QColor(200, 40, 40), 3);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    painter.drawLine(QPointF(9, 23), QPointF(23, 9));
}

void DrawPrinter(QPainter& painter)
{
    Pen(painter, kInk, 1.5);
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(9, 4, 14, 8));
    painter.setBrush(QColor(190, 190, 190));
    painter.drawRect(QRectF(4, 12, 24, 11));
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(9, 19, 14, 9));
}

void DrawExit(QPainter& painter)
{
    Pen(painter, kInk, 2);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(4, 4, 14, 24));
    Pen(painter, QColor(200, 40, 40), 3);
    painter.drawLine(QPointF(12, 16), QPointF(28, 16));
    Arrowhead(painter, QPointF(28, 16), -5, -5);
    painter.drawLine(QPointF(28, 16), QPointF(23, 21));
}

void DrawFunnel(QPainter& painter)
{
    Pen(painter, kInk, 2);
    painter.setBrush(kBlue);
    painter.drawPolygon(QPolygonF({QPointF(4, 5), QPointF(28, 5), QPointF(19, 16), QPointF(19, 27),
                                   QPointF(13, 24), QPointF(13, 16)}));
}

void DrawMarkRing(QPainter& painter)
{
    Pen(painter, kInk, 2);
    painter.setBrush(kPaper);
    painter.drawEllipse(QRectF(5, 5, 22, 22));
}

void DrawMarkChecked(QPainter& painter)
{
    DrawMarkRing(painter);
    Pen(painter, kBlue, 3.5);
    // A blue tick over the plain ring, so the checked and unchecked marks share their outline.
    painter.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22.5, 11)}));
}

// One row of the picture table: the command it belongs to, up to two theme names, and the drawing
// used when the theme has neither.
struct TPicture
{
    const char* Command;
    const char* Theme;  // freedesktop icon name, or null
    const char* Second; // another one where themes differ, or null
    TDraw Draw;
};

// The table is scanned in order and the first matching name wins. Several commands share a
// drawing: the export entries, opening and saving results, and the two colour swatches.
constexpr TPicture kPictures[] = {
    {"Cmd_CMode", nullptr, nullptr, DrawCompare},
    {"GroupFilter", "view-filter", nullptr, DrawFunnel},
    {"Cmd_ComSize", nullptr, nullptr, DrawCompareNameSize},
    {"Cmd_ComFast", nullptr, nullptr, DrawComparePart},
    {"Cmd_ComAll", nullptr, nullptr, DrawCompareAll},
    {"Cmd_ComSizeOnly", nullptr, nullptr, DrawCompareSizeOnly},
    {"Cmd_ComEmpty", nullptr, nullptr, DrawCompareEmpty},
    {"Cmd_ComSimilar", nullptr, nullptr, DrawCompareSimilar},
    {"Cmd_Similarity", nullptr, nullptr, DrawSimilarity},
    {"Cmd_ComparePictures", nullptr, nullptr, DrawComparePictures},
    {"Cmd_FontSize", "preferences-desktop-font", nullptr, DrawFont},
    {"Cmd_GroupColor1", nullptr, nullptr, DrawSwatch},
    {"Cmd_GroupColor2", nullptr, nullptr, DrawSwatch},
    {"Cmd_AutoSelect", "edit-select-all", nullptr, DrawSelect},
    {"Cmd_SelectNone", "edit-select-none", nullptr, DrawSelectNone},
    {"Cmd_Preview", "document-print-preview", nullptr, DrawEye},
    {"Cmd_autobackup", "package-x-generic", nullptr, DrawArchive},
    {"Cmd_update", "system-software-update", nullptr, DrawUpdate},
    {"Cmd_News", "mail-unread", nullptr, DrawEnvelope},
    {"Cmd_Export", "document-save-as", nullptr, DrawExport},
    {"Cmd_Export_CSV", "text-csv", "x-office-spreadsheet", DrawExport},
    {"Cmd_Export_Txt", "text-plain", "text-x-generic", DrawExport},
    {"Cmd_Export_Excel", "x-office-spreadsheet", nullptr, DrawExport},
    {"Cmd_Export_Html", "text-html", nullptr, DrawExport},
    {"Cmd_language", "preferences-desktop-locale", nullptr, DrawGlobe},
    {"Cmd_HelpMenu", "help-contents", "help-browser", DrawHelp},
    {"Cmd_Help", "help-contents", "help-browser", DrawHelp},
    {"Cmd_support", "help-faq", nullptr, DrawSupport},
    {"Cmd_Forum", "internet-group-chat", nullptr, DrawForum},
    {"Cmd_About", "help-about", nullptr, DrawAbout},
    {"Cmd_Home", "go-home", nullptr, DrawHome},
    {"Cmd_Restore", "document-revert", "edit-undo", DrawRestore},
    {"Cmd_Exclude", "list-remove", nullptr, DrawExclude},
    {"Cmd_printer", "document-print", nullptr, DrawPrinter},
    {"Cmd_OpenResult", "document-open", nullptr, DrawExport},
    {"Cmd_SaveResult", "document-save", nullptr, DrawExport},
    {"Cmd_Exit", "application-exit", nullptr, DrawExit},
};

} // namespace

QIcon RibbonCommandIcon(const QString& commandName)
{
    // The search bar's pictures stand for the same things here.
    if (commandName == u"Cmd_Rbin")
        return DeleteIcon();
    if (commandName == u"cmd_browser")
        return FolderIcon();
    for (const TPicture& picture : kPictures) {
        // The command names in the table are plain Latin-1 text, so they compare directly against
        // the QString.
        if (commandName != QLatin1String(picture.Command))
            continue;
        return picture.Theme ? ThemedIcon(picture.Theme, picture.Second, picture.Draw)
                             : DrawnIcon(picture.Draw);
    }
    // A name found neither above nor in the table gets a null icon.
    return {};
}

QIcon LanguageMarkIcon(bool checked)
{
    // Function-local statics: both icons are drawn on the first call and returned as they are from
    // then on.
    static const QIcon kChecked = DrawnIcon(DrawMarkChecked);
    static const QIcon kUnchecked = DrawnIcon(DrawMarkRing);
    return checked ? kChecked : kUnchecked;
}

QIcon SupportUnreadIcon()
{
    const QIcon base = RibbonCommandIcon(QStringLiteral("Cmd_support"));
    QIcon marked;
    // The same six sizes that DrawnIcon draws, each fetched at a device pixel ratio of 1.
    for (const int size : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap = base.pixmap(QSize(size, size), 1.0);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 32 pixels the radius is 7.04, the centre sits at (24.46, 7.54) near the top right
        // corner, and the white outline is 2 pixels wide.
        const qreal radius = size * 0.22;
        painter.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
        // Blue: the support picture itself is red.
        painter.setBrush(kBlue);
        painter.drawEllipse(QPointF(size - radius - 0.5, radius + 0.5), radius, radius);
        painter.end();
        marked.addPixmap(pixmap);
    }
    return marked;
}
