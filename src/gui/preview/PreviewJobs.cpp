/*
 * A ticket counter decides which answer counts. Cancel bumps it, sets the running work's cancelled
 * flag and takes back a job still queued. Start cancels first, then queues a job whose answer is
 * posted back to this object's thread and given to done only while its ticket is current and the
 * context lives.
 */
#include "preview/PreviewJobs.h"

#include <QPointer>

TPreviewJobs::TPreviewJobs(QObject* parent) : QObject(parent)
{
    // Two workers: a new click starts at once beside a picture that takes long to decode.
    fPool.setMaxThreadCount(2);
    fPool.setObjectName(QStringLiteral("preview"));
}

TPreviewJobs::~TPreviewJobs()
{
    Cancel();
    fPool.waitForDone();
}

void TPreviewJobs::Cancel()
{
    ++fTicket;
    if (fCancelled)
        fCancelled->store(true);
    fCancelled.reset();
    // tryTake succeeds only for a job no worker has begun; its callback will then never run, so
    // Finished balances the pending count here.
    if (fQueued && fPool.tryTake(fQueued)) {
        delete fQueued;
        Finished();
    }
    fQueued = nullptr;
}

void TPreviewJobs::Start(TWork work, TDone done, QObject* context)
{
    Cancel();
    const quint64 ticket = fTicket;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    fCancelled = cancelled;
    QPointer<QObject> receiver(context);
    QRunnable* job = QRunnable::create([this, ticket, cancelled, receiver, work = std::move(work),
                                        done = std::move(done)] {
        QVariant answer = cancelled->load() ? QVariant() : work(cancelled);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, receiver, done, answer = std::move(answer)] {
                if (fQueued && ticket == fTicket)
                    fQueued = nullptr;
                if (ticket == fTicket && receiver)
                    done(answer);
                Finished();
            },
            Qt::QueuedConnection);
    });
    job->setAutoDelete(true);
    ++fPending;
    fQueued = job;
    fPool.start(job);
}

void TPreviewJobs::Finished()
{
    --fPending;
}
