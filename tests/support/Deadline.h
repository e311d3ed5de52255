#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/** Runs work on a worker thread and waits at most `limit` for its result. A
    thread stuck in an endless loop cannot be stopped from outside, so when the
    time is up the test process says what hung and exits with a failure: each
    test runs in a process of its own, so this fails exactly that test instead
    of stalling the run. */
template <typename Work>
auto finishWithin (std::chrono::milliseconds limit, const std::string& what, Work&& work)
{
    using Result = decltype (work());

    struct Outcome
    {
        std::mutex mutex;
        std::condition_variable finished;
        std::optional<Result> result;
    };

    const auto outcome = std::make_shared<Outcome>();

    std::thread worker ([outcome, &work]
    {
        auto result = work();
        const std::lock_guard<std::mutex> lock (outcome->mutex);
        outcome->result.emplace (std::move (result));
        outcome->finished.notify_all();
    });

    std::unique_lock<std::mutex> lock (outcome->mutex);

    if (! outcome->finished.wait_for (lock, limit, [&] { return outcome->result.has_value(); }))
    {
        std::fprintf (stderr, "FAILED: %s did not finish within %lld ms\n", what.c_str(), (long long) limit.count());
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }

    lock.unlock();
    worker.join();
    return std::move (*outcome->result);
}
