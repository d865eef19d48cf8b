/*
 * Runs the job on a detached std::thread; an empty function is skipped.
 */
#include "GeneralThread.h"

#include <thread>

void TGeneralThread::Create(std::function<void()> procedure)
{
    std::thread([job = std::move(procedure)] {
        if (job)
            job();
    }).detach();
}
