#pragma once

#include "online/SupportCenter.h"
#include "ui/OrbSkinManager.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QWebEngineView;
class TCaptionBar;

// The support site in a window of its own: the question and feedback pages learn who asks,
// and the page's three pseudo-links take a screen region, an image or an archive, which go
// to the site on a worker thread and are reported back to the page's scripts.
class TPellSupportForm : public QWidget
{
    Q_OBJECT

public:
    TPellSupportForm(TFrmPellSupport& client, const QString& caption, QWidget* parent = nullptr);
    ~TPellSupportForm() override;

    // Shows the window over `owner` (or the screen), with the first page on the first show,
    // and takes the unread answers as read. When the web engine cannot run here, offers the
    // page to the browser instead and returns false.
    static bool ShowForm(TFrmPellSupport& info, QPointer<TPellSupportForm>& frm, QWidget* owner,
                         const QString& caption);

    // One upload at a time: while one runs, another does nothing.
    void UploadFile(const QString& path);
    // Hides the window, lets the user pick a screen region and uploads it as PNG.
    void CaptureAndUpload();
    // What the page's pseudo-link asks for.
    void RunAction(TSupportAction action);
    bool Uploading() const { return !FUploadFileName.isEmpty(); }
    bool Initialized() const { return Finit; }
    QWebEngineView* View() const { return wb1; }
    QString Identification() const { return info.Identification(FOsVer); }
    TFrmPellSupport& Client() const { return info; }

    // The parts that meet the user or the desktop, replaceable in tests.
    std::function<QString(TSupportAction)> ChooseFile;
    std::function<void(std::function<void(const QImage&)>)> CaptureScreen;
    std::function<void(const QString&)> ShowError;
    std::function<bool(const QString&)> OpenUrl;

Q_SIGNALS:
    // An upload's end reached the page's script, or found no page to tell.
    void UploadReported(const QString& fileName, const QString& answer);

private:
    void LoadFirstPage();
    void UploadBegun();
    void UploadEnded(const QObject* upload, const QString& answer);
    void UploadCapture(const QImage& picture);
    void RunScript(const QString& script);

    TFrmPellSupport& info;
    bool Finit = false;
    QString FOsVer;
    QString FUploadFileName;
    QString FUploadResult;
    QPointer<QObject> fUpload; // the upload FUploadFileName belongs to
    TOrbSkinManager fSkins;
    TCaptionBar* fCaption = nullptr;
    QWebEngineView* wb1 = nullptr;
};
