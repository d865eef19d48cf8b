#pragma once

#include <functional>

// Runs one job on a thread of its own that nobody waits for; the thread ends with the job.
class TGeneralThread
{
public:
    static void Create(std::function<void()> procedure);
};
