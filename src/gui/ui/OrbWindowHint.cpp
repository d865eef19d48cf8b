/*
 * Shows a small frameless busy card with four stepping squares and an elided line of text, centred
 * on the owner unless placed. Optionally it blocks in a local event loop until closed. A message
 * target turns WM_CLOSE into CloseRequest, passing the message's parameters as error code and
 * close code. The form refuses every close that CloseRequest did not start. A timer advances the
 * lit square while the card is visible. ShowWinHint resets the error code and the animation before
 * each show.
 */
#include "ui/OrbWindowHint.h"

#include "review/FilterThread.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 80;
constexpr int kFrames = 4;
constexpr int kSquare = 8;
constexpr int kGap = 6;
constexpr int kImageMargin = 50;
constexpr int kTextMargin = 6;

} // namespace

// The hint's window message queue: a worker's close request arrives here.
class THintTarget : public TMessageTarget
{
public:
    THintTarget(TOrbWindowHint* hint) : TMessageTarget(hint), fHint(hint) {}

protected:
    void WindowMessage(const TWindowMessage& message) override
    {
        // Other messages are ignored; WParam becomes the error code and LParam the close code to
        // match.
        if (message.Msg == WM_CLOSE)
            fHint->CloseRequest(qintptr(message.WParam), message.LParam);
    }

private:
    TOrbWindowHint* fHint;
};

class TOrbWinHintForm : public QWidget
{
public:
    TOrbWinHintForm(TOrbWindowHint* hint, QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          fHint(hint)
    {
        setObjectName(QStringLiteral("TOrbWinHintForm"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* event) override
    {
        // The window manager's close button and Alt+F4 carry no code: the work is not done.
        if (!fHint->fClosing)
            event->ignore();
    }

private:
    TOrbWindowHint* fHint;
};

void TOrbWinHintForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int shadow = fHint->fShadowWidth;
    const double round = fHint->fFormRound;
    const QRectF card = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
    // A soft shadow from rings of falling opacity, cheaper than a blur and alike at this size.
    for (int ring = shadow; ring > 0; --ring) {
        QColor colour = fHint->fShadowColor;
        colour.setAlphaF(0.10f * (1.0f - float(ring) / float(shadow + 1)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(card.adjusted(-ring, -ring + 1, ring, ring + 1), round + ring,
                                round + ring);
    }
    painter.setBrush(QColor(255, 255, 255));
    painter.setPen(QColor(210, 210, 210));
    painter.drawRoundedRect(card, round, round);

    // Antialiasing is turned off so the squares' one-pixel outlines land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int top = (height() - kSquare) / 2;
    const int left = kImageMargin + shadow;
    const QColor lit = palette().color(QPalette::Highlight);
    for (int frame = 0; frame < kFrames; ++frame) {
        const QRect square(left + frame * (kSquare + kGap), top, kSquare, kSquare);
        painter.setPen(QColor(192, 192, 192));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(square.adjusted(0, 0, -1, -1));
        // Only the square whose index equals fFrame is filled, inside its outline, with the
        // palette's highlight colour.
        if (frame == fHint->fFrame)
            painter.fillRect(square.adjusted(1, 1, -1, -1), lit);
    }
    if (fHint->fHintInfo.isEmpty())
        return;
    // The text starts after four 8-pixel squares and three 6-pixel gaps: 50 + 32 + 18 + 6 = 106
    // pixels plus the shadow.
    const int textLeft = left + kFrames * kSquare + (kFrames - 1) * kGap + kTextMargin;
    const QRect textRect(textLeft, shadow, width() - shadow - kTextMargin - textLeft,
                         height() - 2 * shadow);
    painter.setFont(fHint->fFont);
    painter.setPen(QColor(56, 56, 56));
    const QString shown = painter.fontMetrics().elidedText(fHint->fHintInfo, Qt::ElideRight,
                                                           textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

TOrbWindowHint::TOrbWindowHint(QWidget* owner)
    : QObject(owner), fOwner(owner), fForm(new TOrbWinHintForm(this, owner)),
      fTarget(new THintTarget(this)), fDrawTimer(new QTimer(this))
{
    fForm->hide();
    fFont = fForm->font();
    connect(fDrawTimer, &QTimer::timeout, this, &TOrbWindowHint::Tick);
}

TOrbWindowHint::~TOrbWindowHint()
{
    // A hint destroyed while its modal loop runs stops that loop.
    if (fModalLoop)
        fModalLoop->exit();
}

void TOrbWindowHint::SetHintInfo(const QString& text)
{
    // Setting the same text again causes no repaint.
    if (text == fHintInfo)
        return;
    fHintInfo = text;
    fForm->update();
}

void TOrbWindowHint::SetFont(const QFont& font)
{
    fFont = font;
    fForm->update();
}

void TOrbWindowHint::SetDrawInterval(int ms)
{
    fDrawInterval = ms;
    // Also changes a running timer at once; ShowWinHint restarts it with this value.
    fDrawTimer->setInterval(ms);
}

void TOrbWindowHint::SetSize(int width, int height)
{
    fWidth = width;
    // If either value is below 1, ShowWinHint uses the default 300 by 80 for both.
    fHeight = height;
}

TMessagePort TOrbWindowHint::HintHandle() const
{
    return fTarget->Port();
}

bool TOrbWindowHint::HintShowing() const
{
    return fForm->isVisible();
}

QWidget* TOrbWindowHint::Form() const
{
    return fForm;
}

void TOrbWindowHint::ShowWinHint(int x, int y, bool isShowModal)
{
    fErrorCode = 0;
    fClosing = false;
    const QSize size = fWidth >= 1 && fHeight >= 1 ? QSize(fWidth, fHeight)
                                                   : QSize(kDefaultWidth, kDefaultHeight);
    fForm->resize(size);
    QPoint place(x, y);
    // Both coordinates at -1 centre the card on the owner's frame: an owner at (100, 100) sized
    // 800 × 600 and a 300 × 80 card give (350, 360).
    if (x == -1 && y == -1 && fOwner) {
        const QRect owner = fOwner->frameGeometry();
        place = owner.topLeft() + QPoint((owner.width() - size.width()) / 2,
                                         (owner.height() - size.height()) / 2);
    }
    fForm->move(place);
    fFrame = 0;
    fDrawTimer->start(fDrawInterval);
    fForm->setCursor(Qt::BusyCursor);
    fForm->setWindowModality(isShowModal ? Qt::WindowModal : Qt::NonModal);
    // A modal show while a modal loop is already running only resets size, place and animation; it
    // neither shows again nor nests a second loop.
    if (isShowModal && fModalLoop)
        return;
    fForm->show();
    fForm->raise();
    Q_EMIT OnShow();
    if (!isShowModal)
        return;
    QEventLoop loop;
    fModalLoop = &loop;
    // The close request may have come before the loop started.
    if (fForm->isVisible())
        loop.exec(QEventLoop::DialogExec);
    // Cleared after the loop so that a later CloseRequest or destructor does not exit a loop that
    // has already ended.
    fModalLoop = nullptr;
}

void TOrbWindowHint::CloseRequest(qintptr errorCode, qintptr closeCode)
{
    fErrorCode = errorCode;
    // A mismatched close code, or a hint already hidden, leaves the form as it is; the error code
    // is recorded either way.
    if (closeCode != fCloseCode || !fForm->isVisible())
        return;
    // fClosing lets the form's closeEvent accept this one close; it is reset at once, so later
    // window-manager closes are refused again.
    fClosing = true;
    fForm->close();
    fClosing = false;
    fDrawTimer->stop();
    fForm->unsetCursor();
    if (fModalLoop)
        fModalLoop->exit();
    Q_EMIT OnClose();
}

void TOrbWindowHint::Tick()
{
    // Steps 0, 1, 2, 3 and back to 0, one step per tick.
    fFrame = fFrame < kFrames - 1 ? fFrame + 1 : 0;
    if (fForm->isVisible())
        fForm->update();
}
