// Preloaded (LD_PRELOAD) into the stand-alone app by the App tests: a TCP
// connection to a port on 127.0.0.1, which is where the tests' build sends its
// update check, goes to the port named by HALCYNE_TEST_SITE_PORT instead, where a
// test's local server answers as the test tells it to. Nothing else changes.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

extern "C" int connect (int socket, const sockaddr* address, socklen_t length)
{
    using Connect = int (*) (int, const sockaddr*, socklen_t);
    static const auto realConnect = reinterpret_cast<Connect> (dlsym (RTLD_NEXT, "connect"));

    const char* portText = std::getenv ("HALCYNE_TEST_SITE_PORT");
    int type = 0;
    socklen_t typeLength = sizeof (type);

    if (portText != nullptr && address != nullptr && address->sa_family == AF_INET && length >= (socklen_t) sizeof (sockaddr_in)
        && getsockopt (socket, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM)
    {
        sockaddr_in target {};
        std::memcpy (&target, address, sizeof (target));

        if (target.sin_addr.s_addr == htonl (INADDR_LOOPBACK))
        {
            target.sin_port = htons ((in_port_t) std::atoi (portText));
            return realConnect (socket, reinterpret_cast<const sockaddr*> (&target), sizeof (target));
        }
    }

    return realConnect (socket, address, length);
}
