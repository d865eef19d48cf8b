/*
 * Builds the picker's popup once: a grid of swatch buttons above a hidden entry for the colour
 * dialog, with arrow-key movement across both. RebuildGrid recreates the swatches whenever the
 * colour list changes, and PaintSwatches gives them icons. RefreshIcon redraws the button's own
 * icon when the colour or the palette changes. A swatch click or a valid dialog result goes
 * through Choose, which closes the popup, stores the colour and emits ColourChosen.
 */
#include "ribbon/RibbonColourPicker.h"

#include "ribbon/RibbonArrowKeys.h"
#include "ribbon/RibbonPopup.h"
#include "ribbon/RibbonText.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace {

// Swatches per grid row and the arrow keys' row length; DefaultColours makes each of its rows this
// long.
constexpr int kColumns = 10;
constexpr int kSwatch = 16;

// Pixmaps for the ratios screens use today; QIcon picks the nearest one.
constexpr qreal kRatios[] = {1.0, 1.25, 1.5, 2.0, 3.0};

// Forty colours in grid order: ten greys, then light, strong and dark rows of ten hues.
QList<QColor> DefaultColours()
{
    QList<QColor> colours;
    // Greys from white to black: value is 255 - i*255/9, so i=1 gives 227 and i=9 gives 0.
    for (int i = 0; i < kColumns; ++i)
        colours << QColor::fromHsv(0, 0, 255 - i * 255 / (kColumns - 1));
    // Light, strong and dark shades of each hue.
    constexpr std::pair<int, int> kShades[] = {{80, 255}, {200, 240}, {255, 150}};
    for (const auto& [saturation, value] : kShades) {
        // Hues are 36 degrees apart, from 0 to 324.
        for (int i = 0; i < kColumns; ++i)
            colours << QColor::fromHsv(i * 360 / kColumns, saturation, value);
    }
    return colours;
}

QIcon SwatchIcon(const QColor& colour, const QColor& border)
{
    QIcon icon;
    for (const qreal ratio : kRatios) {
        // At ratio 1.5 the pixmap is 24x24 device pixels but paints as 16x16 logical ones.
        QPixmap pixmap(QSize(kSwatch, kSwatch) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(colour);
        QPainter painter(&pixmap);
        painter.setPen(border);
        painter.drawRect(QRectF(0, 0, kSwatch - 1, kSwatch - 1));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The popup, its layout and fMore must exist before RebuildGrid runs, since it adds fMore to the
// arrow keys after the swatches.
TRibbonColourPicker::TRibbonColourPicker(const QString& id, const QString& text, const QIcon& icon,
                                         TRibbonSize size, QWidget* parent)
    : TRibbonButton(id, text, icon, size, TRibbonButtonKind::Push, parent), fPicture(icon),
      fColours(DefaultColours())
{
    auto* popup = new TRibbonPopup(this);
    auto* layout = new QVBoxLayout(popup);
    fGrid = new QGridLayout;
    fGrid->setSpacing(2);
    layout->addLayout(fGrid);
    fMore = new QToolButton(popup);
    fMore->setAutoRaise(true);
    fMore->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fMore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fMore->hide();
    layout->addWidget(fMore);
    connect(fMore, &QToolButton::clicked, this, &TRibbonColourPicker::ChooseInDialog);
    SetPopup(popup);
    RebuildGrid();
    RefreshIcon();
}

void TRibbonColourPicker::SetColour(const QColor& colour)
{
    fColour = colour;
    RefreshIcon();
}

void TRibbonColourPicker::SetColours(const QList<QColor>& colours)
{
    fColours = colours;
    RebuildGrid();
}

QToolButton* TRibbonColourPicker::SwatchButton(int index) const
{
    return fSwatches.value(index);
}

void TRibbonColourPicker::SetMoreColoursText(const QString& text)
{
    fMore->setText(text);
    fMore->setVisible(!RibbonSpokenText(text).isEmpty());
}

void TRibbonColourPicker::Choose(const QColor& colour)
{
    // The popup closes before the colour is stored and announced.
    Popup()->close();
    SetColour(colour);
    Q_EMIT ColourChosen(colour);
}

void TRibbonColourPicker::ChooseInDialog()
{
    Popup()->close();
    const QColor colour =
        QColorDialog::getColor(fColour, window(), RibbonSpokenText(fMore->text()));
    // A cancelled dialog gives an invalid colour, which changes nothing and emits nothing.
    if (colour.isValid())
        Choose(colour);
}

void TRibbonColourPicker::RebuildGrid()
{
    qDeleteAll(fSwatches);
    fSwatches.clear();
    // A new arrow-key helper is made for each rebuild, so it lists only the new swatches, then
    // fMore.
    delete fKeys;
    fKeys = new TRibbonArrowKeys(this, kColumns);
    for (qsizetype i = 0; i < fColours.size(); ++i) {
        const QColor colour = fColours[i];
        auto* swatch = new QToolButton(Popup());
        swatch->setAutoRaise(true);
        swatch->setIconSize(QSize(kSwatch, kSwatch));
        // A colour has no name in the caller's language; its code is what can be said.
        swatch->setAccessibleName(colour.name());
        swatch->setToolTip(colour.name());
        // Row-major: with 10 columns, colour 23 sits in row 2, column 3.
        fGrid->addWidget(swatch, int(i / kColumns), int(i % kColumns));
        fSwatches.append(swatch);
        fKeys->Add(swatch);
        connect(swatch, &QToolButton::clicked, this, [this, colour] { Choose(colour); });
    }
    fKeys->Add(fMore);
    PaintSwatches();
}

void TRibbonColourPicker::PaintSwatches()
{
    const QColor border = palette().color(QPalette::Mid);
    // Indexes fColours by swatch position, relying on RebuildGrid having made one swatch per
    // colour, in order.
    for (qsizetype i = 0; i < fSwatches.size(); ++i)
        fSwatches[i]->setIcon(SwatchIcon(fColours[i], border));
}

void TRibbonColourPicker::changeEvent(QEvent* event)
{
    TRibbonButton::changeEvent(event);
    // The outlines are drawn in the palette's colours; a new palette redraws them.
    if (event->type() == QEvent::PaletteChange) {
        PaintSwatches();
        RefreshIcon();
    }
}

void TRibbonColourPicker::RefreshIcon()
{
    // The picture with a bar of the current colour under it, drawn at every ratio so the
    // bar stays sharp at any scale.
    const QSize size = iconSize();
    QIcon icon;
    for (const qreal ratio : kRatios) {
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // A fifth of the icon height, at least 3: an icon 32 high gives 6, one 12 high gives 3.
        const int bar = qMax(3, size.height() / 5);
        if (!fPicture.isNull())
            fPicture.paint(&painter, QRect(0, 0, size.width(), size.height() - bar));
        // Without a valid colour the bar shows the palette's Base colour.
        const QColor shown = fColour.isValid() ? fColour : palette().color(QPalette::Base);
        painter.fillRect(QRect(0, size.height() - bar, size.width(), bar), shown);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(QRectF(0, size.height() - bar, size.width() - 1, bar - 1));
        // The painter must finish before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    setIcon(icon);
}
