/*
 * Wraps the socket calls of Winsock and POSIX under common names, so that LoopbackSocket is
 * written once. The constructor leaves the port at 0 when any step fails, which is what ok()
 * tests. Nothing here accepts a connection, so a client of a listening socket waits for an answer
 * that never comes.
 */
#include "loopbacksocket.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testing_support {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
const Socket noSocket = INVALID_SOCKET;
using Length = int;
void closeSocket(Socket s) { ::closesocket(s); }
void startSockets()
{
    // The static runs WSAStartup once per process, however many sockets are made.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
#else
using Socket = int;
const Socket noSocket = -1;
using Length = socklen_t;
void closeSocket(Socket s) { ::close(s); }
void startSockets() {}
#endif

}  // namespace

LoopbackSocket::LoopbackSocket(bool listening)
{
    startSockets();
    const Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == noSocket)
        return;
    socket_ = std::intptr_t(s);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free one
    Length length = sizeof address;
    // getsockname comes after bind, as only then is the port chosen by the system known.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (listening && ::listen(s, 4) != 0)
        || ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

LoopbackSocket::~LoopbackSocket() { close(); }

void LoopbackSocket::close()
{
    // The -1 makes a second close harmless, such as the destructor's after an explicit one.
    if (socket_ != -1)
        closeSocket(Socket(socket_));
    socket_ = -1;
}

int closedPort() { return LoopbackSocket(false).port(); }

}  // namespace testing_support
