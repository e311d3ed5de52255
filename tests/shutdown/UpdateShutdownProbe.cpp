// A JUCE application without a window that quits while update checks are under
// way, through JUCE's own start-up and shut-down (JUCEApplicationBase::main, then
// shutdownJuce_GUI), as the stand-alone app does. Run under ThreadSanitizer it
// shows whether a check's worker ever races JUCE's shut-down; the exit code says
// whether the application quit cleanly and in time:
//
//     HalcyneShutdownProbe stalled     quit while checks wait on a server that never answers
//     HalcyneShutdownProbe answering   quit while a server answers checks one after another

#include "UpdateCheck.h"
#include "support/LocalHttpServer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace
{
    /** Quitting may take this long at most: the workers get UpdateCheckWorkers::shutdownWaitMs. */
    constexpr auto quitLimit = std::chrono::milliseconds (UpdateCheckWorkers::shutdownWaitMs + 1000);

    LocalHttpServer* server = nullptr;
    std::atomic<int> resultsDelivered { 0 };
    std::chrono::steady_clock::time_point quitRequested;

    class ProbeApplication : public juce::JUCEApplicationBase,
                             private juce::Timer
    {
    public:
        const juce::String getApplicationName() override { return "Halcyne shutdown probe"; }
        const juce::String getApplicationVersion() override { return "1.0.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override { quit(); }
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}

        void initialise (const juce::String& commandLine) override
        {
            const auto scenario = commandLine.trim();
            if (server == nullptr || ! server->isListening() || (scenario != "stalled" && scenario != "answering"))
            {
                setApplicationReturnValue (2);
                quit();
                return;
            }

            const bool stalled = scenario == "stalled";

            // The server takes one connection at a time; the others wait in its backlog,
            // connected but unanswered, as behind a slow site.
            server->setReply (stalled ? LocalHttpServer::Reply { {}, 60000, false }
                                      : LocalHttpServer::Reply { R"({"version":"9.9.9"})", 40 });
            checksToStart = stalled ? 3 : 40;
            quitAfterMs = stalled ? 300 : 800;

            UpdateCheck::TestSeams::setSiteUrl (server->getBaseUrl());
            for (int i = 0; i < checksToStart; ++i)
                UpdateCheck::startCheck (UpdateCheck::getVersionFileUrl(), [] (const juce::String&) { ++resultsDelivered; });

            startTime = juce::Time::getMillisecondCounter();
            startTimer (10);
        }

        void shutdown() override
        {
            stopTimer();
        }

    private:
        void timerCallback() override
        {
            // Quit once the first check reached the server and the rest had time to connect.
            if (server->getNumRequests() == 0 || juce::Time::getMillisecondCounter() - startTime < (juce::uint32) quitAfterMs)
                return;

            stopTimer();
            quitRequested = std::chrono::steady_clock::now();
            quit();
        }

        int checksToStart = 0, quitAfterMs = 0;
        juce::uint32 startTime = 0;
    };

    juce::JUCEApplicationBase* createProbeApplication()
    {
        return new ProbeApplication();
    }
}

int main (int argc, char* argv[])
{
    // Outlives JUCE, so that a check stalled on it is still stalled while JUCE shuts down.
    LocalHttpServer localServer;
    server = &localServer;

    juce::JUCEApplicationBase::createInstance = &createProbeApplication;
    const auto result = juce::JUCEApplicationBase::main (argc, (const char**) argv);
    const auto quitTook = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - quitRequested);

    std::printf ("exit code %d; quitting took %lld ms; %d of the checks' results arrived before the quit; %d requests reached the server\n",
                 result, (long long) quitTook.count(), resultsDelivered.load(), localServer.getNumRequests());

    if (result != 0)
        return result;

    if (quitTook > quitLimit)
    {
        std::printf ("FAILED: quitting took longer than %lld ms\n", (long long) quitLimit.count());
        return 1;
    }

    return 0;
}
