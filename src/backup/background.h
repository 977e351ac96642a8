#pragma once
// Transfers away from the screen's thread. A transfer runs on a thread of its own; the event loop
// goes on meanwhile, so the screens repaint and answer, and the outcome comes back on the event
// loop's thread. Every thread is joined before its outcome is used: only a join waits until the
// thread has given back what the TLS library keeps for it, which QThread::wait() does not wait
// for, so a program ending right after its mail would leave that behind.

#include "platform/network.h"

#include <QObject>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace backup {

using TransferJob = std::function<platform::TransferOutcome()>;

// Runs job on its own thread and returns its outcome; the event loop runs until it ends.
platform::TransferOutcome waitForTransfer(const TransferJob& job);

// The transfers that run while the program goes on (the uploads of the backup on demand).
class Transfers : public QObject {
    Q_OBJECT
public:
    ~Transfers() override;  // waits for what still runs

    // Starts job; done gets its outcome from the event loop when it has ended.
    void start(TransferJob job, std::function<void(const platform::TransferOutcome&)> done);
    bool busy() const { return !running.empty(); }
    // Runs the event loop until every transfer has ended or msecs have passed; true when none runs.
    bool waitAll(int msecs);

private:
    struct Running {
        std::thread thread;
        platform::TransferOutcome outcome;
    };
    std::list<std::unique_ptr<Running>> running;
};

}  // namespace backup
