#pragma once
// Transfers away from the screen's thread. A transfer runs on a thread of its own; the event loop
// goes on meanwhile, so the screens repaint and answer, and the outcome comes back on the event
// loop's thread.

#include "platform/network.h"

#include <QObject>
#include <functional>
#include <vector>

class QThread;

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
    std::vector<QThread*> running;
};

}  // namespace backup
