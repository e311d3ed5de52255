#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The update checks' worker threads, and the only way their results reach the
    message thread. close() cancels the requests under way, refuses every later
    start and post, and waits a short while for the workers to end. The shared set
    is closed as JUCE shuts down, before JUCE's message queue goes, so that no
    worker ever posts into a queue that is being destroyed. Each worker holds the
    set it runs in, so the set outlives a worker that close() stopped waiting for.
    Every member may be called from any thread. */
class UpdateCheckWorkers : public std::enable_shared_from_this<UpdateCheckWorkers>
{
public:
    /** How long closing the shared set at shut-down waits for its workers. A
        cancelled request ends within about a second (libcurl's longest wait). */
    static constexpr int shutdownWaitMs = 2000;

    /** The set that the editors' checks run in, made on first use and closed when
        JUCE deletes its DeletedAtShutdown objects; after that a new one is made. */
    static std::shared_ptr<UpdateCheckWorkers> getShared();

    /** Runs work on a new thread of this set. False, and work never runs, once the
        set is closed or when no thread can be started. */
    bool launch (std::function<void()> work);

    /** Lets close() cancel request until untrack(). False once the set is closed:
        then the request must not be started. */
    bool track (juce::WebInputStream& request);
    /** After this, close() no longer touches request. */
    void untrack (juce::WebInputStream& request);

    /** Posts task to the message thread unless the set is closed; true when posted. */
    bool postToMessageThread (std::function<void()> task);

    /** Refuses every later launch, track and post, cancels the tracked requests and
        waits up to timeoutMs for the running workers to end. True when none runs. */
    bool close (int timeoutMs);

    int getNumRunning() const;
    bool isClosed() const;

private:
    void workerFinished();

    mutable std::mutex mutex;
    std::condition_variable noneRunning;
    std::vector<juce::WebInputStream*> requests;
    int running = 0;
    bool closed = false;
};
