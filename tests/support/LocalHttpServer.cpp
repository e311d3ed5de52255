/*
 * Runs a loopback HTTP server on a background thread. The constructor binds a free port and starts
 * the thread, run accepts one client at a time, and serve reads the request head, waits, then
 * writes the reply that setReply last stored. The reply is shared between the test thread and the
 * server thread under the lock, and serve works on a copy of it. Shutdown signals the thread,
 * closes the listener to break the pending accept, then joins it.
 */
#include "LocalHttpServer.h"

#if defined (_WIN32)
 #include <winsock2.h>
#else
 #include <sys/socket.h>
#endif

namespace
{
    /** Sends what the socket takes of the data; the count sent, or 0 or less on failure.
        A client that hung up early must not kill the test with SIGPIPE (MSG_NOSIGNAL);
        Windows raises no such signal. */
    long sendSome (int socket, const char* data, size_t size)
    {
       #if defined (_WIN32)
        return ::send ((SOCKET) socket, data, (int) size, 0);
       #else
        return ::send (socket, data, size, MSG_NOSIGNAL);
       #endif
    }
}

LocalHttpServer::LocalHttpServer()
    : juce::Thread ("local http server")
{
    // Port 0 lets the system pick a free port; if binding fails, port stays 0, isListening reports
    // false and no thread starts.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    listener.close(); // wakes the pending accept
    stopThread (10000);
}

juce::String LocalHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LocalHttpServer::setReply (Reply newReply)
{
    const juce::ScopedLock sl (lock);
    reply = std::move (newReply);
}

int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    if (! probe.createListener (0, "127.0.0.1"))
        return 0;
    // Closing releases the port, so nothing listens on the returned number; 0 means no port could
    // be bound at all.
    const int freePort = probe.getBoundPort();
    probe.close();
    return freePort;
}

bool LocalHttpServer::waitOrExit (int ms)
{
    // Sleeps in 20 ms steps so a shutdown is noticed within one step; the wait rounds up to whole
    // steps, so 50 ms sleeps 60.
    for (int waited = 0; waited < ms; waited += 20)
    {
        if (threadShouldExit())
            return false;
        juce::Thread::sleep (20);
    }
    return ! threadShouldExit();
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;

        // Counted on accept, so connections later closed unanswered are counted too.
        ++requests;
        serve (*client);
        client->close();
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& client)
{
    // Read the request head; its content does not matter.
    juce::MemoryBlock head;
    char buffer[1024];
    // Stops at the blank line ending the head or once 16384 bytes are held; a head cut off by that
    // cap is still answered.
    while (! juce::String::fromUTF8 ((const char*) head.getData(), (int) head.getSize()).contains ("\r\n\r\n") && head.getSize() < 16384)
    {
        // A client silent for 2 s, or a failed read, drops the connection with no reply.
        if (client.waitUntilReady (true, 2000) != 1)
            return;
        const int got = client.read (buffer, (int) sizeof (buffer), false);
        if (got <= 0)
            return;
        head.append (buffer, (size_t) got);
    }

    Reply current;
    {
        const juce::ScopedLock sl (lock);
        // Copied under the lock so a setReply during the delay cannot change this answer.
        current = reply;
    }

    if (! waitOrExit (current.delayMs) || ! current.answer)
        return;

    // The Content-Length below is the byte count of whichever body is chosen here.
    const auto body = current.rawBody.empty() ? current.body.toStdString() : current.rawBody;
    const auto response = ! current.rawResponse.empty()
                              ? current.rawResponse
                              : "HTTP/1.1 " + std::to_string (current.status) + " Answer\r\nContent-Type: application/json\r\nContent-Length: "
                                    + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n" + body;

    size_t sent = 0;
    while (sent < response.size())
    {
        // send may take only part of the data, so the loop resumes where it stopped.
        const auto n = sendSome (client.getRawSocketHandle(), response.data() + sent, response.size() - sent);
        if (n <= 0)
            return;
        sent += (size_t) n;
    }
}
