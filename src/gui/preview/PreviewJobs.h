#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <QObject>
#include <QThreadPool>
#include <QVariant>

// Decoding for the preview pane, off the window thread. Only the newest request counts: a
// request that has not started when a newer one comes is dropped, one that is running is told
// to stop and its answer is thrown away.
class TPreviewJobs : public QObject
{
    Q_OBJECT

public:
    // Set when a newer request or Cancel makes the work's answer useless.
    using TCancelled = std::shared_ptr<const std::atomic<bool>>;
    using TWork = std::function<QVariant(const TCancelled& cancelled)>;
    using TDone = std::function<void(const QVariant& answer)>;

    explicit TPreviewJobs(QObject* parent = nullptr);
    ~TPreviewJobs() override;

    // Runs `work` on a worker; `done` gets its answer on this object's thread, unless a newer
    // request or Cancel came meanwhile or `context` is gone.
    void Start(TWork work, TDone done, QObject* context);
    void Cancel();
    // A request is running or its answer is on the way.
    bool Busy() const { return fPending > 0; }

private:
    void Finished();

    QThreadPool fPool;
    quint64 fTicket = 0;
    std::shared_ptr<std::atomic<bool>> fCancelled;
    QRunnable* fQueued = nullptr; // the newest request while it waits for a worker
    int fPending = 0;
};
