#pragma once
// A TCP socket of the tests on 127.0.0.1, bound to a free port: one that listens and never says a
// word (a stalled server), or one closed again at once (a port where nothing listens).

#include <cstdint>

namespace testing_support {

class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    void close();

private:
    std::intptr_t socket_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that was free a moment ago and has nothing listening on it.
int closedPort();

}  // namespace testing_support
