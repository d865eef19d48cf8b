#pragma once

#include <memory>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QUuid;
class TPreviewJobs;

// One of the program's own preview handlers: it reads a file and shows it in a view of its
// own inside the preview area. Work that may take long goes to the pane's jobs.
class TPreviewHandler : public QObject
{
    Q_OBJECT

public:
    explicit TPreviewHandler(TPreviewJobs& jobs) : fJobs(jobs) {}
    ~TPreviewHandler() override { Unload(); }

    void InitializeWithFile(const QString& path) { fPath = path; }
    // Builds the view inside `parent` over `rect`.
    void SetWindow(QWidget* parent, const QRect& rect);
    void SetRect(const QRect& rect);
    // Starts showing the file; false when it cannot be shown at all. A failure found later is
    // reported by Failed.
    virtual bool DoPreview() = 0;
    // Drops the view; the handler shows nothing until SetWindow and DoPreview run again.
    void Unload();
    QWidget* View() const { return fView; }

Q_SIGNALS:
    void Failed();

protected:
    virtual QWidget* CreateView(QWidget* parent) = 0;
    // The view's width and height in device pixels.
    QSize DeviceSize() const;

    TPreviewJobs& fJobs;
    QString fPath;
    QPointer<QWidget> fView;
};

// The handler registered under `classId`; none for an id the program does not know.
std::unique_ptr<TPreviewHandler> CreatePreviewHandler(const QUuid& classId, TPreviewJobs& jobs);
