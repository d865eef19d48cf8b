#pragma once

#include "platform/WindowMessage.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

class QEventLoop;
class QTimer;
class QWidget;
class TOrbWinHintForm;

// A small translucent card with a busy indicator and one line of text, centred over its owner.
// Shown modally it blocks the owner until a worker posts WM_CLOSE carrying CloseCode to
// HintHandle(); any other close request, the user's included, is refused.
class TOrbWindowHint : public QObject
{
    Q_OBJECT

public:
    explicit TOrbWindowHint(QWidget* owner);
    ~TOrbWindowHint() override;

    // x = y = -1 centres the card over the owner. Modal: returns once the card has closed.
    void ShowWinHint(int x, int y, bool isShowModal);

    QString HintInfo() const { return fHintInfo; }
    void SetHintInfo(const QString& text);
    QFont Font() const { return fFont; }
    void SetFont(const QFont& font);
    int CloseCode() const { return fCloseCode; }
    void SetCloseCode(int code) { fCloseCode = code; }
    double FormRound() const { return fFormRound; }
    void SetFormRound(double radius) { fFormRound = radius; }
    int ShadowWidth() const { return fShadowWidth; }
    void SetShadowWidth(int width) { fShadowWidth = width; }
    int DrawInterval() const { return fDrawInterval; }
    void SetDrawInterval(int ms);
    // Below 1: 300 x 80.
    void SetSize(int width, int height);

    // wParam of the last close request.
    qintptr ErrorCode() const { return fErrorCode; }
    // Where workers post their close request; valid while the hint exists.
    TMessagePort HintHandle() const;
    bool HintShowing() const;
    // The busy indicator's lit square, 0 to 3.
    int Frame() const { return fFrame; }
    QWidget* Form() const;

Q_SIGNALS:
    void OnShow();
    void OnClose();

private:
    friend class TOrbWinHintForm;
    friend class THintTarget;
    void CloseRequest(qintptr errorCode, qintptr closeCode);
    void Tick();

    QPointer<QWidget> fOwner;
    TOrbWinHintForm* fForm = nullptr;
    class THintTarget* fTarget = nullptr;
    QTimer* fDrawTimer = nullptr;
    QEventLoop* fModalLoop = nullptr;
    QString fHintInfo;
    QFont fFont;
    QColor fShadowColor = Qt::black;
    int fCloseCode = 12345;
    double fFormRound = 0;
    int fShadowWidth = 6;
    int fDrawInterval = 33;
    int fWidth = 0;
    int fHeight = 0;
    int fFrame = 0;
    qintptr fErrorCode = 0;
    bool fClosing = false;
};
