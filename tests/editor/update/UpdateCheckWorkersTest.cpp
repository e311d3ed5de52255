// The update checks' workers and the application's shut-down: once their set is
// closed no worker starts, connects or posts, a stalled request is cancelled, and
// JUCE's shut-down closes the shared set before it deletes its message queue.

#include "support/GuiTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TestHome.h"

#include "UpdateCheck.h"
#include "UpdateCheckWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace
{
    using Clock = std::chrono::steady_clock;

    juce::URL versionFileOn (const LocalHttpServer& server)
    {
        return juce::URL (server.getBaseUrl() + "/downloads/hx-version.json");
    }

    /** Starts one check in workers; delivered counts the results that reached the message thread. */
    bool startCheck (UpdateCheckWorkers& workers, const juce::URL& versionFile, std::atomic<int>& delivered)
    {
        return workers.launch ([&workers, versionFile, &delivered]
        {
            UpdateCheck::fetchLatestVersion (workers, versionFile, [&delivered] (const juce::String&) { ++delivered; });
        });
    }

    /** A gate a worker waits at until the test opens it. */
    struct Gate
    {
        void wait()
        {
            std::unique_lock<std::mutex> lock (mutex);
            opened.wait (lock, [this] { return isOpen; });
        }

        void open()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            isOpen = true;
            opened.notify_all();
        }

        std::mutex mutex;
        std::condition_variable opened;
        bool isOpen = false;
    };
}

TEST (UpdateCheckWorkers, OnceClosedNothingStartsConnectsOrPosts)
{
    const auto workers = std::make_shared<UpdateCheckWorkers>();
    EXPECT_TRUE (workers->close (0));
    EXPECT_TRUE (workers->isClosed());

    std::atomic<bool> ran { false };
    EXPECT_FALSE (workers->launch ([&ran] { ran = true; }));

    const auto request = UpdateCheck::makeVersionRequest (juce::URL ("http://127.0.0.1:1/downloads/hx-version.json"));
    EXPECT_FALSE (workers->track (*request));

    EXPECT_FALSE (workers->postToMessageThread ([&ran] { ran = true; }));
    GuiTestSupport::pump (100);
    EXPECT_FALSE (ran.load());
    EXPECT_EQ (workers->getNumRunning(), 0);
}

TEST (UpdateCheckWorkers, ClosingCancelsAStalledCheckWhoseResultThenNeverArrives)
{
    LocalHttpServer server;
    ASSERT_TRUE (server.isListening());
    // Accepts, then stays silent for longer than closing may wait (and, on Linux,
    // longer than libcurl's own stall limit), then hangs up.
    server.setReply ({ {}, 6000, false });

    const auto workers = std::make_shared<UpdateCheckWorkers>();
    std::atomic<int> delivered { 0 };
    ASSERT_TRUE (startCheck (*workers, versionFileOn (server), delivered));
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([&server] { return server.getNumRequests() == 1; }, 10000));
    GuiTestSupport::pump (200); // the worker now waits for the answer

    const auto start = Clock::now();
    const bool ended = workers->close (UpdateCheckWorkers::shutdownWaitMs);
    const auto waited = Clock::now() - start;

   #if JUCE_WINDOWS
    // Under Wine, closing a WinINet request does not end a read that waits on it:
    // closing gives up after its bound, and the worker, which ends when the server
    // hangs up, stays silent.
    EXPECT_LT (waited, std::chrono::milliseconds (UpdateCheckWorkers::shutdownWaitMs + 1000));
    juce::ignoreUnused (ended);
   #else
    EXPECT_TRUE (ended);
    EXPECT_LT (waited, std::chrono::milliseconds (UpdateCheckWorkers::shutdownWaitMs));
   #endif

    ASSERT_TRUE (GuiTestSupport::pumpUntil ([&workers] { return workers->getNumRunning() == 0; }, 20000));
    GuiTestSupport::pump (300);
    EXPECT_EQ (delivered.load(), 0);
}

TEST (UpdateCheckWorkers, AResultPostedBeforeClosingArrives)
{
    LocalHttpServer server;
    ASSERT_TRUE (server.isListening());
    server.setReply ({ R"({"version":"1.2.0"})" });

    const auto workers = std::make_shared<UpdateCheckWorkers>();
    std::atomic<int> delivered { 0 };
    ASSERT_TRUE (startCheck (*workers, versionFileOn (server), delivered));
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([&delivered] { return delivered.load() == 1; }, 15000));
    EXPECT_TRUE (workers->close (UpdateCheckWorkers::shutdownWaitMs));
}

TEST (UpdateCheckWorkers, ClosingWaitsNoLongerThanAllowedAndALateWorkerStaysSilent)
{
    LocalHttpServer server;
    ASSERT_TRUE (server.isListening());
    server.setReply ({ R"({"version":"1.2.0"})" });

    // A worker held up before its request, as by a slow name lookup: close() cannot
    // cancel it, so it gives up waiting; the worker then neither connects nor posts.
    const auto workers = std::make_shared<UpdateCheckWorkers>();
    Gate gate;
    std::atomic<int> delivered { 0 };
    ASSERT_TRUE (workers->launch ([&workers = *workers, &gate, &delivered, versionFile = versionFileOn (server)]
    {
        gate.wait();
        UpdateCheck::fetchLatestVersion (workers, versionFile, [&delivered] (const juce::String&) { ++delivered; });
    }));

    const auto start = Clock::now();
    EXPECT_FALSE (workers->close (200));
    const auto waited = Clock::now() - start;
    EXPECT_GE (waited, 190ms);
    EXPECT_LT (waited, 2s);

    gate.open();
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([&workers] { return workers->getNumRunning() == 0; }, 10000));
    GuiTestSupport::pump (200);
    EXPECT_EQ (server.getNumRequests(), 0);
    EXPECT_EQ (delivered.load(), 0);
}

// JUCE's own shut-down, run in a fresh process of its own (a death test that starts
// the test binary again): JUCE cannot start again in a process once shut down.
// Windows runs the tests in one process under Wine, where gtest cannot start one.
#if GTEST_HAS_DEATH_TEST && ! JUCE_WINDOWS
TEST (SharedUpdateChecks, JuceShutdownClosesThemBeforeItsMessageQueueGoes)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            LocalHttpServer server;
            server.setReply ({ {}, 30000, false });
            UpdateCheck::TestSeams::setSiteUrl (server.getBaseUrl());

            std::atomic<int> delivered { 0 };
            UpdateCheck::startCheck (UpdateCheck::getVersionFileUrl(), [&delivered] (const juce::String&) { ++delivered; });
            const auto workers = UpdateCheckWorkers::getShared();
            const bool reached = GuiTestSupport::pumpUntil ([&server] { return server.getNumRequests() == 1; }, 10000);
            GuiTestSupport::pump (200);

            // What shutdownJuce_GUI does, in its order, looked at in between.
            const auto start = Clock::now();
            juce::DeletedAtShutdown::deleteAll();
            const auto waited = Clock::now() - start;

            const bool closed = workers->isClosed() && workers->getNumRunning() == 0;
            const bool refused = ! workers->postToMessageThread ([] {});
            juce::MessageManager::deleteInstance();

            const bool ok = reached && closed && refused && delivered == 0
                            && waited < std::chrono::milliseconds (UpdateCheckWorkers::shutdownWaitMs);
            std::fprintf (stderr, "reached %d closed %d refused %d delivered %d waited %lld ms\n", (int) reached, (int) closed,
                          (int) refused, delivered.load(), (long long) std::chrono::duration_cast<std::chrono::milliseconds> (waited).count());

            // Leaving at once skips the runner's own clean-up of this process's home.
            const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
            if (home.getFileName().startsWith (TestHome::namePrefix))
                home.deleteRecursively();

            std::_Exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "reached 1 closed 1 refused 1 delivered 0");
}
#endif
