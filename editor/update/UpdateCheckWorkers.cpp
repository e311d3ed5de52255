#include "UpdateCheckWorkers.h"

#include <algorithm>
#include <chrono>

namespace
{
    /** Holds the shared set and closes it when JUCE shuts down: JUCE deletes its
        DeletedAtShutdown objects in shutdownJuce_GUI, just before it deletes the
        message manager and its queue. Message thread only. */
    class SharedWorkersAtShutdown : public juce::DeletedAtShutdown
    {
    public:
        ~SharedWorkersAtShutdown() override
        {
            workers->close (UpdateCheckWorkers::shutdownWaitMs);
            clearSingletonInstance();
        }

        const std::shared_ptr<UpdateCheckWorkers> workers = std::make_shared<UpdateCheckWorkers>();

        JUCE_DECLARE_SINGLETON (SharedWorkersAtShutdown, false)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedWorkersAtShutdown)
}

std::shared_ptr<UpdateCheckWorkers> UpdateCheckWorkers::getShared()
{
    return SharedWorkersAtShutdown::getInstance()->workers;
}

bool UpdateCheckWorkers::launch (std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (closed)
            return false;

        ++running;
    }

    if (juce::Thread::launch ([self = shared_from_this(), work = std::move (work)]
                              {
                                  work();
                                  self->workerFinished();
                              }))
        return true;

    workerFinished();
    return false;
}

bool UpdateCheckWorkers::track (juce::WebInputStream& request)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (closed)
        return false;

    requests.push_back (&request);
    return true;
}

void UpdateCheckWorkers::untrack (juce::WebInputStream& request)
{
    const std::lock_guard<std::mutex> lock (mutex);
    requests.erase (std::remove (requests.begin(), requests.end(), &request), requests.end());
}

bool UpdateCheckWorkers::postToMessageThread (std::function<void()> task)
{
    // Posting under the lock that close() takes: a post either reaches the queue
    // before close() returns, or never.
    const std::lock_guard<std::mutex> lock (mutex);
    return ! closed && juce::MessageManager::callAsync (std::move (task));
}

bool UpdateCheckWorkers::close (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    closed = true;

    // JUCE's cancel makes a blocked connect or read return.
    for (auto* request : requests)
        request->cancel();

    return noneRunning.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return running == 0; });
}

int UpdateCheckWorkers::getNumRunning() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return running;
}

bool UpdateCheckWorkers::isClosed() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return closed;
}

void UpdateCheckWorkers::workerFinished()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (--running == 0)
        noneRunning.notify_all();
}
