#include "backup/background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>

namespace backup {

platform::TransferOutcome waitForTransfer(const TransferJob& job)
{
    platform::TransferOutcome outcome;
    std::atomic<bool> finished{false};
    std::thread thread([&] {
        outcome = job();
        finished = true;
    });
    // Events are handled by hand rather than by a nested QEventLoop: once the program has been
    // told to quit, a new event loop returns at once and the screen would stand still.
    while (!finished.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!finished.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    thread.join();
    return outcome;
}

Transfers::~Transfers()
{
    for (const auto& r : running)
        r->thread.join();
}

void Transfers::start(TransferJob job, std::function<void(const platform::TransferOutcome&)> done)
{
    running.push_back(std::make_unique<Running>());
    Running* r = running.back().get();
    r->thread = std::thread([this, r, job = std::move(job), done = std::move(done)] {
        r->outcome = job();
        // The outcome goes to the event loop's thread, which joins this thread first.
        QMetaObject::invokeMethod(
            this,
            [this, r, done] {
                r->thread.join();
                const platform::TransferOutcome outcome = r->outcome;
                running.remove_if([r](const std::unique_ptr<Running>& p) { return p.get() == r; });
                if (done)
                    done(outcome);
            },
            Qt::QueuedConnection);
    });
}

bool Transfers::waitAll(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (busy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (busy())
            QThread::msleep(10);
    }
    return !busy();
}

}  // namespace backup
