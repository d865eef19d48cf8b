/*
 * A file preview pane that either sits docked in a host widget or floats as a tool window beside
 * the main window. SetFilename clears the last preview and fills the info block with name, folder,
 * size, type and times. It then either decodes a picture (image, video and unrecognised types) or
 * runs a preview handler (registered ids and text files). Decodes go through the job runner. A
 * busy timer shows a loading caption only when a decode is slow, and a redecode timer refreshes
 * the picture after the area has grown. BitBtn2Click toggles docking and restarts a handler in the
 * new place.
 */
#include "preview/FramePreview.h"

#include "app/WindowPlacement.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/ShellActions.h"
#include "config/ShellNames.h"
#include "config/UserDateText.h"
#include "dialogs/preview/PreviewHandlerId.h"
#include "dialogs/preview/TextFileTest.h"
#include "preview/PathLabel.h"
#include "preview/PictureDecode.h"
#include "preview/PictureView.h"
#include "preview/PreviewArea.h"
#include "preview/PreviewHandler.h"
#include "preview/PreviewJobs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Measured from the panel's left edge. The grid's first column is this minus the 8-pixel margin
// and the 6-pixel spacing, which is 92.
constexpr int kValueColumn = 106; // where the values of the info block begin
// Until the area has its size, pictures are decoded for one this large.
const QSize kFallbackBox(512, 512);

QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Preview"), QString::fromLatin1(key), QString::fromLatin1(def));
}

// These two ids are decoded to a picture by the pane itself instead of being run as a handler.
bool IsThumbnailId(const QString& id)
{
    return id == QLatin1String("image") || id == QLatin1String("video");
}

// An invalid time gives 0. A valid one is milliseconds since the epoch scaled to nanoseconds, so
// precision stops at the millisecond.
qint64 UtcNanoseconds(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1'000'000 : 0;
}

// The icon comes from the parent's style, so the parent must not be null. NoFocus keeps a click
// from taking focus away from the main window.
QToolButton* TitleButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// BitBtn2Click flips the docking state. Called on a new, parentless pane, it places the pane in p
// and shows it.
TFramePreview* TFramePreview::Dock(QWidget* p)
{
    auto* pane = new TFramePreview;
    pane->p = p;
    pane->BitBtn2Click();
    return pane;
}

// The pane is made without a parent, as a tool window; Dock gives it its place.
TFramePreview::TFramePreview() : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("FramePreview"));
    // Floating, the pane never takes the focus from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(200, 370);
    // Jobs, timers and layout must exist before localize, which reads pnl22 and the labels.
    fJobs = new TPreviewJobs(this);
    // Each start restarts this single-shot timer, so a resize drag that keeps growing the area
    // gives one redecode, 150 ms after the last step.
    fRedecode = new QTimer(this);
    fRedecode->setSingleShot(true);
    fRedecode->setInterval(150);
    connect(fRedecode, &QTimer::timeout, this, &TFramePreview::ShowThumbnail);
    // The loading caption waits 300 ms, so a fast decode never flashes it.
    tmrBusy = new QTimer(this);
    tmrBusy->setObjectName(QStringLiteral("tmrBusy"));
    tmrBusy->setSingleShot(true);
    tmrBusy->setInterval(300);
    connect(tmrBusy, &QTimer::timeout, this, &TFramePreview::ShowLoading);
    FErrMsg = QStringLiteral("No preview available.");
    BuildLayout();
    localize();
}

TFramePreview::~TFramePreview()
{
    // Cancels jobs and unloads any handler while the pane's child widgets still exist.
    ClearPreview();
}

void TFramePreview::BuildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title strip: dock toggle, caption and close button, 30 pixels high.
    pnl33 = new QWidget(this);
    pnl33->setObjectName(QStringLiteral("pnl33"));
    pnl33->setFixedHeight(30);
    pnl33->setAutoFillBackground(true);
    pnl33->setBackgroundRole(QPalette::Base);
    auto* strip = new QHBoxLayout(pnl33);
    strip->setContentsMargins(3, 3, 3, 3);
    btn1 = TitleButton(pnl33, "btn1", QStyle::SP_TitleBarNormalButton);
    lblCaption = new QLabel(pnl33);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setForegroundRole(QPalette::PlaceholderText);
    btnclose = TitleButton(pnl33, "btnclose", QStyle::SP_TitleBarCloseButton);
    strip->addWidget(btn1);
    strip->addWidget(lblCaption, 1);
    strip->addWidget(btnclose);
    column->addWidget(pnl33);

    // Info block with the icon and name on row 0, then path, size, type, modified and accessed. It
    // has a fixed height and stays hidden until ShowFileInfo fills it.
    pnl11 = new QWidget(this);
    pnl11->setObjectName(QStringLiteral("pnl11"));
    pnl11->setAutoFillBackground(true);
    pnl11->setBackgroundRole(QPalette::Base);
    pnl11->setMinimumHeight(130);
    pnl11->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* info = new QGridLayout(pnl11);
    info->setContentsMargins(8, 8, 8, 8);
    info->setHorizontalSpacing(6);
    info->setVerticalSpacing(2);
    info->setColumnMinimumWidth(0, kValueColumn - 8 - 6);
    info->setColumnStretch(1, 1);
    img2 = new QLabel(pnl11);
    img2->setObjectName(QStringLiteral("img2"));
    img2->setFixedSize(32, 32);
    auto* nameLabel = new TPathLabel(pnl11);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    lblFilename = nameLabel;
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    info->addWidget(img2, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    info->addWidget(lblFilename, 0, 1);
    info->setRowMinimumHeight(0, 36);
    auto addRow = [this, info](int row, const char* name) {
        auto* caption = new QLabel(pnl11);
        caption->setObjectName(QLatin1String(name));
        info->addWidget(caption, row, 0);
        return caption;
    };
    auto valueLabel = [this](const char* name) {
        auto* value = new QLabel(pnl11);
        value->setObjectName(QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The Ignored horizontal policy keeps long values from pushing the pane wider.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return value;
    };
    lblpath = addRow(1, "lblpath");
    // The folder goes in a path label, like the name, rather than a plain value label.
    lblpv = new TPathLabel(pnl11);
    lblpv->setObjectName(QStringLiteral("lblpv"));
    info->addWidget(lblpv, 1, 1);
    lblSize = addRow(2, "lblSize");
    info->addWidget(lblsv = valueLabel("lblsv"), 2, 1);
    lbltype = addRow(3, "lbltype");
    info->addWidget(lbltv = valueLabel("lbltv"), 3, 1);
    lblModify = addRow(4, "lblModify");
    info->addWidget(lblmv = valueLabel("lblmv"), 4, 1);
    lblAccessed = addRow(5, "lblAccessed");
    info->addWidget(lblav = valueLabel("lblav"), 5, 1);
    pnl11->hide();
    column->addWidget(pnl11);

    // The preview area takes all remaining height. The picture view fills it when shown, and
    // handlers are given it as their window.
    pnl22 = new TPreviewArea(this);
    pnl22->setObjectName(QStringLiteral("pnl22"));
    auto* area = new QVBoxLayout(pnl22);
    area->setContentsMargins(0, 0, 0, 0);
    img1 = new TPictureView(pnl22);
    img1->setObjectName(QStringLiteral("img1"));
    img1->hide();
    area->addWidget(img1);
    column->addWidget(pnl22, 1);

    connect(btn1, &QToolButton::clicked, this, &TFramePreview::BitBtn2Click);
    connect(btnclose, &QToolButton::clicked, this, &TFramePreview::btncloseClick);
    // Resizes of the area update a live handler and drive the redecode check.
    connect(pnl22, &TPreviewArea::Resized, this, &TFramePreview::AreaResized);
}

void TFramePreview::localize()
{
    // Translated here, and reapplied below to a caption already on show.
    FErrMsg = Text("unavailable", "No preview available.");
    const QString caption = Text("caption", "Preview");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    lblSize->setText(Text("lblSize", "Size"));
    lblpath->setText(Text("lblPath", "Path"));
    lbltype->setText(Text("lblType", "Type"));
    lblModify->setText(Text("lblModified", "Modified"));
    lblAccessed->setText(Text("lblAccessed", "Accessed"));
    // The toggle's hint follows the current state: docked, it offers to float; floating, it offers
    // to dock.
    const QString dockHint = Docked() ? Text("btnFloat", "Float as a window of its own")
                                      : Text("btnDock", "Dock in the main window");
    btn1->setToolTip(dockHint);
    // Floating, the toggle also shows a text, which is refreshed here for the language.
    if (!Docked())
        PlaceForDock(false);
    btn1->setAccessibleName(dockHint);
    btnclose->setToolTip(Text("btnClose", "Close the preview"));
    btnclose->setAccessibleName(btnclose->toolTip());
    // A message on show follows the language.
    if (!pnl22->Caption().isEmpty())
        pnl22->SetCaption(FErrMsg);
}

void TFramePreview::SetErrMsg(const QString& text)
{
    // Whether a caption is showing is read before FErrMsg changes. A showing caption is replaced,
    // while an empty area stays empty.
    const bool shown = !pnl22->Caption().isEmpty();
    FErrMsg = text;
    if (shown)
        pnl22->SetCaption(FErrMsg);
}

void TFramePreview::SetFilename(const QString& path)
{
    // Each new path starts from a cleared pane, and an empty path leaves it cleared.
    ClearPreview();
    if (path.isEmpty())
        return;
    FFileName = path;
    const qint64 size = GetFileSizeByName(path);
    pnl22->SetCaption({});
    // A missing file keeps FFileName but shows no info block, so State reports Clear.
    if (!QFileInfo::exists(path))
        return;
    ShowFileInfo(size);
    // An empty file shows its info but neither a preview nor an error.
    if (size == 0)
        return;
    // Image and video ids decode here, any other non-empty id runs its handler, text files get the
    // plain-text handler, and the rest fall through to the else branch.
    FPreviewGUIDStr = FindPreviewHandlerId(path);
    if (IsThumbnailId(FPreviewGUIDStr)) {
        ShowThumbnail();
    } else if (!FPreviewGUIDStr.isEmpty()) {
        StartPreviewHandler();
    } else if (IsTextFile(path)) {
        FPreviewGUIDStr = QString::fromLatin1(kPlainTextHandlerId);
        StartPreviewHandler();
    } else {
        // Other types: the desktop's cached thumbnail when it has one.
        ShowThumbnail();
    }
}

void TFramePreview::ClearPreview()
{
    // Jobs and timers started for the previous file are stopped before the pane is emptied.
    fJobs->Cancel();
    fRedecode->stop();
    tmrBusy->stop();
    ReleaseHandler();
    FFileName.clear();
    FPreviewGUIDStr.clear();
    img1->Clear();
    img1->hide();
    // An invalid box also keeps AreaResized from asking for a redecode.
    fPictureBox = {};
    pnl11->hide();
    pnl22->SetCaption({});
}

void TFramePreview::ShowFileInfo(qint64 size)
{
    const QFileInfo file(FFileName);
    QIcon icon = ShellIconForPath(FFileName, 32);
    // A desktop without an icon theme still gets a file's picture.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileIcon);
    img2->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));
    static_cast<TPathLabel*>(lblFilename)->SetPath(file.fileName());
    // A trailing slash is chopped unless the folder is the root "/" alone.
    QString folder = file.absolutePath();
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    lblpv->SetPath(folder);
    lblsv->setText(FormatSize(size));
    lbltv->setText(ShellTypeName(FFileName));
    // Each time goes through UTC nanoseconds to the user's local date format; an unreadable time
    // passes 0.
    const auto timeText = [](const QDateTime& time) {
        return UserDateTimeText(FileTimeToLocalOrZero(UtcNanoseconds(time)));
    };
    lblmv->setText(timeText(file.fileTime(QFileDevice::FileModificationTime)));
    lblav->setText(timeText(file.fileTime(QFileDevice::FileAccessTime)));
    pnl11->show();
}

QSize TFramePreview::AreaDeviceSize() const
{
    // Sizes are in device pixels, so pictures are decoded at the screen's real resolution.
    const QSize area = pnl22->size();
    // A hidden pane, or an area under 16 pixels on a side, has no usable size yet. The 512×512
    // fallback is used instead, which is 1024×1024 at a ratio of 2.
    if (!isVisible() || area.width() < 16 || area.height() < 16)
        return (QSizeF(kFallbackBox) * devicePixelRatioF()).toSize();
    return (QSizeF(area) * devicePixelRatioF()).toSize();
}

void TFramePreview::ShowThumbnail()
{
    // The path, id and box are copied into the job, so it does not read the pane's members, which
    // SetFilename can change meanwhile.
    const QString path = FFileName;
    const QString kind = FPreviewGUIDStr;
    const QSize box = AreaDeviceSize();
    const qreal ratio = devicePixelRatioF();
    // The box this picture is decoded for; AreaResized compares new sizes against it.
    fPictureBox = box;
    // A picture already on show stays until the new decode is in; else a slow one is told.
    if (img1->isHidden())
        tmrBusy->start();
    fJobs->Start(
        [path, kind, box](const TPreviewJobs::TCancelled&) {
            QImage image;
            if (kind == QLatin1String("image"))
                image = DecodePicture(path, box);
            else if (kind == QLatin1String("video"))
                image = DecodeVideoFrame(path, box);
            // A failed image or video decode, and every other id, falls back to the desktop's
            // cached thumbnail.
            if (image.isNull())
                image = DecodeCachedThumbnail(path, box);
            return QVariant::fromValue(image);
        },
        [this, ratio](const QVariant& answer) {
            // The answer stops the loading timer and removes any loading caption before it shows
            // the picture or the error.
            tmrBusy->stop();
            pnl22->SetCaption({});
            const auto image = answer.value<QImage>();
            // When no source gave a picture, the error message replaces the view.
            if (image.isNull()) {
                img1->hide();
                ShowErrMsg();
                return;
            }
            // The ratio captured at the start is used, matching the box the picture was decoded
            // for.
            img1->SetPicture(image, ratio);
            img1->show();
        },
        this);
}

void TFramePreview::ShowLoading()
{
    // The caption shows only while a decode still runs and no earlier picture is visible.
    if (fJobs->Busy() && img1->isHidden())
        pnl22->SetCaption(Text("loading", "Loading..."));
}

void TFramePreview::StartPreviewHandler()
{
    // No id means no handler is started and no message is shown.
    if (FPreviewGUIDStr.isEmpty())
        return;
    // Handler ids are UUID strings. An id that does not parse starts nothing and shows no message.
    const QUuid classId = QUuid::fromString(FPreviewGUIDStr);
    if (classId.isNull())
        return;
    // A previous handler is released first, so only one draws into the area.
    ReleaseHandler();
    pnl22->SetCaption({});
    FPreviewHandler = CreatePreviewHandler(classId, *fJobs);
    if (!FPreviewHandler) {
        ShowErrMsg();
        return;
    }
    // Failed is connected before SetWindow and DoPreview, so a failure raised while they run still
    // releases the handler and shows the message.
    FPreviewHandler->InitializeWithFile(FFileName);
    connect(FPreviewHandler.get(), &TPreviewHandler::Failed, this, [this] {
        ReleaseHandler();
        ShowErrMsg();
    });
    FPreviewHandler->SetWindow(pnl22, pnl22->rect());
    // A false from DoPreview is handled the same way as Failed.
    if (!FPreviewHandler->DoPreview()) {
        ReleaseHandler();
        ShowErrMsg();
    }
}

void TFramePreview::ReleaseHandler()
{
    if (!FPreviewHandler)
        return;
    // Unload runs at once, and the object itself goes later through deleteLater. The unique
    // pointer is emptied, so FPreviewHandler reads null right away.
    FPreviewHandler->Unload();
    // A failure reported by the handler itself releases it from inside its own signal.
    FPreviewHandler.release()->deleteLater();
}

void TFramePreview::ShowErrMsg()
{
    pnl22->SetCaption(FErrMsg);
}

void TFramePreview::AreaResized()
{
    // A live handler follows the area's new rectangle.
    if (FPreviewHandler)
        FPreviewHandler->SetRect(pnl22->rect());
    // A picture decoded for a smaller space is decoded again for the new one.
    if (img1->isVisible() && IsThumbnailId(FPreviewGUIDStr) && fPictureBox.isValid()) {
        const QSize box = AreaDeviceSize();
        // Only growth beyond a quarter asks for a redecode. With a 400×300 box, 501 wide or 376
        // high triggers it; shrinking never does.
        if (box.width() > fPictureBox.width() * 5 / 4 ||
            box.height() > fPictureBox.height() * 5 / 4)
            fRedecode->start();
    }
}

void TFramePreview::BitBtn2Click()
{
    // The pane is hidden and its handler released before reparenting. The handler is made again
    // after show, in the new place.
    hide();
    ReleaseHandler();
    // docked is the state after the toggle, the opposite of the current one.
    const bool docked = !Docked();
    if (docked) {
        // Leaving a float keeps its size for the next float; before the first float there is no
        // size to keep.
        if (fFloated)
            fFloatingSize = size();
        setParent(p, Qt::Widget);
        if (p) {
            // A host without a layout gets a zero-margin vertical one, so the pane fills it.
            if (!p->layout()) {
                auto* fill = new QVBoxLayout(p);
                fill->setContentsMargins(0, 0, 0, 0);
            }
            p->layout()->addWidget(this);
        }
    } else {
        QWidget* mainWindow = p ? p->window() : nullptr;
        // Floating, the pane is a tool window that never accepts focus, kept over the main window
        // as its transient parent.
        setParent(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
        fFloated = true;
        if (mainWindow)
            PlaceFloating(mainWindow);
        if (mainWindow && mainWindow->windowHandle()) {
            // create makes the native window now, so windowHandle is not null for
            // setTransientParent.
            create();
            windowHandle()->setTransientParent(mainWindow->windowHandle());
        }
    }
    PlaceForDock(docked);
    // FOnDoc hears the new state after reparenting and before the pane is shown.
    if (FOnDoc)
        FOnDoc(this, docked);
    show();
    // Shown, the window has its frame, which the place must leave room for too.
    if (!docked && p && p->window() != this)
        PlaceFloating(p->window());
    // A decoded picture stays in img1 across the move. A handler, released above, is started
    // again.
    if (!IsThumbnailId(FPreviewGUIDStr))
        StartPreviewHandler();
    // Refreshes the toggle's hint and text for the new state.
    localize();
}

void TFramePreview::PlaceForDock(bool docked)
{
    // Floating, the strip stays: its first button docks the pane again and says so.
    btn1->setToolButtonStyle(docked ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    btn1->setText(Text("btnDockText", "Dock"));
    // Floating, the button widens to fit its icon and text; docked, it stays 24×24.
    btn1->setFixedSize(docked ? QSize(24, 24) : QSize(btn1->sizeHint().width(), 24));
}

void TFramePreview::PlaceFloating(QWidget* mainWindow)
{
    // The size the pane had when it last floated; the first time, half the window's height.
    const QRect owner = mainWindow->frameGeometry();
    // On the first float the size is at least the minimum, and half the owner's frame height when
    // that is taller. A main window 900 high gives 450, above the 370 minimum.
    const QSize inside = fFloatingSize.isValid() ? fFloatingSize
                                                 : QSize(qMax(minimumWidth(), width()),
                                                         qMax(minimumHeight(), owner.height() / 2));
    // The frame's thickness, zero before the window has a frame, is added for placing and taken
    // off again for resize.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QScreen* display = mainWindow->screen();
    const QRect area = display ? display->availableGeometry() : QRect();
    // The edge handed to PlaceBeside comes from fKeepClear's bottom when it is set, otherwise from
    // the owner's top.
    const int keepClear = fKeepClear ? fKeepClear().bottom() : owner.top();
    const QRect place = PlaceBeside(owner, inside + frame, area, keepClear);
    resize(place.size() - frame);
    move(place.topLeft());
}

void TFramePreview::btncloseClick()
{
    // The pane does not close itself; closing is left to whichever window handles WM_PREVIEWCLOSE.
    parWin.Send(WM_PREVIEWCLOSE, 0, 0);
}

void TFramePreview::closeEvent(QCloseEvent* event)
{
    // The floating window's own close button docks the pane back.
    if (p && !Docked()) {
        // The close is refused and the pane docks instead. Without a host p, the close goes
        // through.
        event->ignore();
        BitBtn2Click();
        return;
    }
    QWidget::closeEvent(event);
}

void TFramePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Texts refresh on each show, so a language change made while the pane was hidden is picked
    // up.
    localize();
}

TFramePreview::TPreviewState TFramePreview::State() const
{
    // Checked in order: no file or no info block is Clear, a handler with a view is Live, and a
    // visible non-null picture is Picture. Anything else, such as an empty file, is InfoOnly.
    if (FFileName.isEmpty() || pnl11->isHidden())
        return TPreviewState::Clear;
    if (FPreviewHandler && FPreviewHandler->View())
        return TPreviewState::Live;
    if (!img1->isHidden() && !img1->Picture().isNull())
        return TPreviewState::Picture;
    return TPreviewState::InfoOnly;
}

QString TFramePreview::AreaCaption() const
{
    return pnl22->Caption();
}

bool TFramePreview::Busy() const
{
    return fJobs->Busy();
}
