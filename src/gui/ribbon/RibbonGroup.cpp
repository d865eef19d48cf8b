/*
 * Lays a group's controls into a grid inside fContent, with the caption below, and paints the
 * frame and caption band itself. Place keeps a column and row cursor so that large controls take a
 * whole column and small ones stack three high. SetCollapsed moves fContent between the group's
 * layout and the popup of a large button that stands in for it, so the same widgets serve both
 * states. The size methods work from size hints, so the page can decide before collapsing
 * anything.
 */
#include "ribbon/RibbonGroup.h"

#include "ribbon/RibbonArrowKeys.h"
#include "ribbon/RibbonColourPicker.h"
#include "ribbon/RibbonComboBox.h"
#include "ribbon/RibbonGallery.h"
#include "ribbon/RibbonPopup.h"
#include "ribbon/RibbonSpinner.h"
#include "ribbon/RibbonText.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Rows per column: a large control spans them all, small controls fill them one by one.
constexpr int kRows = 3;

// The frame and the caption band are shades of the window colour towards the text colour, so
// they read on light and dark palettes alike.
QColor Shade(const QPalette& palette, qreal towardsText)
{
    // Blends each channel linearly: 0 gives the window colour, 1 the text colour; with a white
    // window, black text and 0.3, each channel is 0.7.
    const QColor base = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return QColor::fromRgbF(float(base.redF() + (text.redF() - base.redF()) * towardsText),
                            float(base.greenF() + (text.greenF() - base.greenF()) * towardsText),
                            float(base.blueF() + (text.blueF() - base.blueF()) * towardsText));
}

} // namespace

TRibbonGroup::TRibbonGroup(const QString& id, const QString& caption, const QIcon& icon,
                           QWidget* parent)
    : QWidget(parent), fLayout(new QVBoxLayout(this)), fContent(new QWidget(this)),
      fGrid(new QGridLayout(fContent)), fCaption(new QLabel(this)),
      fCollapsedButton(new TRibbonButton(QString(), caption, icon, TRibbonSize::Large,
                                         TRibbonButtonKind::Push, this)),
      fPopup(new TRibbonPopup(this)), fPopupCaption(new QLabel(fPopup)),
      fKeys(new TRibbonArrowKeys(this))
{
    setObjectName(id);
    fLayout->setContentsMargins(4, 3, 4, 2);
    fLayout->setSpacing(2);
    fGrid->setContentsMargins(0, 0, 0, 0);
    fGrid->setSpacing(2);
    fGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fLayout->addWidget(fContent, 1);
    fLayout->addWidget(fCollapsedButton, 1);
    fLayout->addWidget(fCaption);
    fCollapsedButton->SetPopup(fPopup);
    fCollapsedButton->hide();
    for (QLabel* label : {fCaption, fPopupCaption}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    auto* popupLayout = new QVBoxLayout(fPopup);
    popupLayout->addWidget(fPopupCaption);
    SetCaption(caption);
}

QString TRibbonGroup::Caption() const
{
    return fCaption->text();
}

void TRibbonGroup::SetCaption(const QString& caption)
{
    // The caption is a heading, not a control: an ampersand in it is shown as written.
    fCaption->setTextFormat(Qt::PlainText);
    fPopupCaption->setTextFormat(Qt::PlainText);
    fCaption->setText(caption);
    fPopupCaption->setText(caption);
    fCollapsedButton->setText(caption);
    setAccessibleName(RibbonSpokenText(caption));
}

// Traced: small A goes to (0,0) and small B to (1,0); large C then moves to column 1 and spans
// rows 0 to 2, leaving the cursor at column 2, row 0.
void TRibbonGroup::Place(QWidget* control, bool large)
{
    if (large) {
        // A large control never shares a column with small ones, so a partly filled column is
        // closed first.
        if (fRow > 0) {
            ++fColumn;
            fRow = 0;
        }
        fGrid->addWidget(control, 0, fColumn++, kRows, 1);
    } else {
        fGrid->addWidget(control, fRow, fColumn, Qt::AlignLeft | Qt::AlignVCenter);
        if (++fRow == kRows) {
            fRow = 0;
            ++fColumn;
        }
    }
    fControls.append(control);
    fKeys->Add(control);
}

void TRibbonGroup::StartColumn()
{
    if (fRow > 0) {
        fRow = 0;
        ++fColumn;
    }
}

void TRibbonGroup::CloseOnUse(TRibbonButton* button)
{
    // In a collapsed group's popup a used command closes the popup, as a menu entry would.
    connect(button, &QAbstractButton::clicked, fPopup, [this, button] {
        // A button that opens its own panel leaves the group's popup open, since its click only
        // opens that panel.
        if (!button->Popup())
            fPopup->close();
    });
    // Only a button that already has a menu when it is added gets this connection.
    if (button->Menu())
        connect(button->Menu(), &QMenu::triggered, fPopup, &QWidget::close);
}

TRibbonButton* TRibbonGroup::AddButton(const QString& id, const QString& text, const QIcon& icon,
                                       TRibbonSize size, TRibbonButtonKind kind)
{
    auto* button = new TRibbonButton(id, text, icon, size, kind, fContent);
    // Galleries and colour pickers skip CloseOnUse: a click on them opens their panel, so they
    // close the popup on their own choice signals.
    Place(button, size == TRibbonSize::Large);
    CloseOnUse(button);
    return button;
}

TRibbonSpinner* TRibbonGroup::AddSpinner(const QString& id, const QString& text)
{
    auto* spinner = new TRibbonSpinner(id, text, fContent);
    Place(spinner, false);
    return spinner;
}

TRibbonComboBox* TRibbonGroup::AddComboBox(const QString& id, const QString& text)
{
    auto* combo = new TRibbonComboBox(id, text, fContent);
    Place(combo, false);
    return combo;
}

TRibbonGallery* TRibbonGroup::AddGallery(const QString& id, const QString& text, const QIcon& icon,
                                         TRibbonSize size)
{
    auto* gallery = new TRibbonGallery(id, text, icon, size, fContent);
    Place(gallery, size == TRibbonSize::Large);
    connect(gallery, &TRibbonGallery::ItemChosen, fPopup, &QWidget::close);
    return gallery;
}

TRibbonColourPicker* TRibbonGroup::AddColourPicker(const QString& id, const QString& text,
                                                   const QIcon& icon, TRibbonSize size)
{
    auto* picker = new TRibbonColourPicker(id, text, icon, size, fContent);
    Place(picker, size == TRibbonSize::Large);
    connect(picker, &TRibbonColourPicker::ColourChosen, fPopup, &QWidget::close);
    return picker;
}

void TRibbonGroup::SetCollapsed(bool collapsed)
{
    // A repeated state does nothing, so FitGroups can call this for every group each time.
    if (collapsed == fCollapsed)
        return;
    fCollapsed = collapsed;
    auto* popupLayout = static_cast<QVBoxLayout*>(fPopup->layout());
    if (collapsed) {
        // fContent keeps its controls and their connections; only the layout holding it changes.
        fLayout->removeWidget(fContent);
        popupLayout->insertWidget(0, fContent, 1);
    } else {
        fPopup->close();
        popupLayout->removeWidget(fContent);
        fLayout->insertWidget(0, fContent, 1);
    }
    // A new parent hides a widget until it is shown again.
    fContent->show();
    fCaption->setVisible(!collapsed);
    fCollapsedButton->setVisible(collapsed);
    // Both layouts are settled now, so the sizes are right before the page measures the group
    // again.
    fLayout->activate();
    popupLayout->activate();
    updateGeometry();
}

int TRibbonGroup::SideMargins() const
{
    const QMargins margins = fLayout->contentsMargins();
    return margins.left() + margins.right();
}

int TRibbonGroup::ExpandedWidth() const
{
    return qMax(fContent->sizeHint().width(), fCaption->sizeHint().width()) + SideMargins();
}

int TRibbonGroup::CollapsedWidth() const
{
    return fCollapsedButton->sizeHint().width() + SideMargins();
}

int TRibbonGroup::ExpandedHeight() const
{
    const QMargins margins = fLayout->contentsMargins();
    // The height is always the expanded one, even while collapsed, so the page's row height stays
    // fixed.
    return fContent->sizeHint().height() + fLayout->spacing() + fCaption->sizeHint().height() +
           margins.top() + margins.bottom();
}

void TRibbonGroup::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased line on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (fCaption->isVisible()) {
        // The band runs across the full width, from one pixel above the caption down to the
        // frame's bottom.
        const QRectF band(frame.left(), fCaption->geometry().top() - 1.0, frame.width(),
                          frame.bottom() - fCaption->geometry().top() + 1.0);
        painter.fillRect(band, Shade(palette(), 0.06));
    }
    // The frame is drawn after the band so that the band does not cover it.
    painter.setPen(Shade(palette(), 0.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 3, 3);
}
