#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A tiny HTTP server on 127.0.0.1 for tests: answers every request with the
    current reply, one connection at a time, until destroyed. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        juce::String body;
        int delayMs = 0;    // waits this long before answering
        bool answer = true; // false: hold the connection for delayMs, then close it unanswered
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isListening() const { return port > 0; }
    int getPort() const { return port; }
    /** http://127.0.0.1:<port> */
    juce::String getBaseUrl() const;

    void setReply (Reply newReply);
    int getNumRequests() const { return requests.load(); }

    /** A port on 127.0.0.1 where nothing listens (bound once, then released). */
    static int findClosedPort();

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    bool waitOrExit (int ms);

    juce::StreamingSocket listener;
    int port = 0;
    juce::CriticalSection lock;
    Reply reply;
    std::atomic<int> requests { 0 };
};
