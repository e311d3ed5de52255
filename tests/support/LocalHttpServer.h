#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>

/** A tiny HTTP server on 127.0.0.1 for tests: answers every request with the
    current reply, one connection at a time, until destroyed. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        Reply (juce::String bodyToSend = {}, int delayBeforeAnswerMs = 0, bool shouldAnswer = true)
            : body (std::move (bodyToSend)), delayMs (delayBeforeAnswerMs), answer (shouldAnswer) {}

        juce::String body;
        int delayMs;         // waits this long before answering
        bool answer;         // false: hold the connection for delayMs, then close it unanswered
        int status = 200;
        std::string rawBody; // sent instead of body when not empty, byte for byte
        std::string rawResponse; // when not empty, the whole answer as sent (status line,
                                 // headers and body), byte for byte, then the connection closes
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
