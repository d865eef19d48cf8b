#pragma once

#include "platform/WindowMessage.h"

#include <functional>
#include <memory>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class TPathLabel;
class TPictureView;
class TPreviewArea;
class TPreviewHandler;
class TPreviewJobs;

// Sent to the main window when the title strip's close button is clicked.
constexpr quint32 WM_PREVIEWCLOSE = 0x04CA;

// Raised after every dock change; `doc` is true when the pane is docked.
using TFrameDocEvent = std::function<void(QObject* sender, bool doc)>;

// The preview pane: the file last clicked in the result list, its facts on top and the file
// itself below. Docked in the main window's right-hand panel or floating as a window of its
// own that never takes the focus from the main window.
class TFramePreview : public QWidget
{
    Q_OBJECT

public:
    enum class TPreviewState
    {
        Clear,
        InfoOnly,
        Live,
        Picture
    };

    // Creates the pane and docks it into `p`.
    static TFramePreview* Dock(QWidget* p);
    ~TFramePreview() override;

    QString Filename() const { return FFileName; }
    // Shows the file; an empty path leaves the pane clear.
    void SetFilename(const QString& path);
    QString ErrMsg() const { return FErrMsg; }
    void SetErrMsg(const QString& text);
    void SetOnDoc(TFrameDocEvent onDoc) { FOnDoc = std::move(onDoc); }
    // The main window, receiver of the close notice.
    void SetParWin(TMessagePort port) { parWin = std::move(port); }
    // Where the main window's commands are on the screen: the floating pane never covers them.
    void SetKeepClear(std::function<QRect()> commands) { fKeepClear = std::move(commands); }
    void localize();

    bool Docked() const { return parentWidget() != nullptr; }
    QSize sizeHint() const override { return {279, 370}; }
    // The dock toggle of the title strip.
    void BitBtn2Click();
    // The close button of the title strip.
    void btncloseClick();

    TPreviewState State() const;
    // The handler chosen for the file on show: a class id, "image", "video" or empty.
    QString PreviewGUIDStr() const { return FPreviewGUIDStr; }
    // The text in the middle of the preview area, empty when there is none.
    QString AreaCaption() const;
    // A picture, page or tag read is under way on a worker.
    bool Busy() const;
    TPreviewHandler* Handler() const { return FPreviewHandler.get(); }
    TPictureView* Picture() const { return img1; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TFramePreview();
    void BuildLayout();
    void ClearPreview();
    void ShowFileInfo(qint64 size);
    void ShowThumbnail();
    void StartPreviewHandler();
    void ReleaseHandler();
    void ShowErrMsg();
    void PlaceForDock(bool docked);
    // Beside the main window, or inside it below its commands when the screen has no room.
    void PlaceFloating(QWidget* mainWindow);
    // A picture that takes a while says so in the preview area.
    void ShowLoading();
    void AreaResized();
    QSize AreaDeviceSize() const;

    QString FFileName;
    std::unique_ptr<TPreviewHandler> FPreviewHandler;
    QString FErrMsg;
    QPointer<QWidget> p;
    TFrameDocEvent FOnDoc;
    QString FPreviewGUIDStr;
    TMessagePort parWin;

    TPreviewJobs* fJobs = nullptr;
    QSize fPictureBox; // the space the picture on show was decoded for
    QSize fFloatingSize;
    std::function<QRect()> fKeepClear;
    QTimer* tmrBusy = nullptr;
    bool fFloated = false;
    QTimer* fRedecode = nullptr;

    QWidget* pnl33 = nullptr;
    QLabel* lblCaption = nullptr;
    QToolButton* btn1 = nullptr;
    QToolButton* btnclose = nullptr;
    QWidget* pnl11 = nullptr;
    QLabel* img2 = nullptr;
    QLabel* lblFilename = nullptr;
    QLabel* lblpath = nullptr;
    TPathLabel* lblpv = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblsv = nullptr;
    QLabel* lbltype = nullptr;
    QLabel* lbltv = nullptr;
    QLabel* lblModify = nullptr;
    QLabel* lblmv = nullptr;
    QLabel* lblAccessed = nullptr;
    QLabel* lblav = nullptr;
    TPreviewArea* pnl22 = nullptr;
    TPictureView* img1 = nullptr;
};
