#include "backup/background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace backup {

platform::TransferOutcome waitForTransfer(const TransferJob& job)
{
    platform::TransferOutcome outcome;
    std::unique_ptr<QThread> thread(QThread::create([&outcome, &job] { outcome = job(); }));
    thread->start();
    // Events are handled by hand rather than by a nested QEventLoop: once the program has been
    // told to quit, a new event loop returns at once and the screen would stand still.
    while (!thread->wait(20))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return outcome;
}

Transfers::~Transfers()
{
    for (QThread* t : running) {
        t->wait();
        delete t;
    }
}

void Transfers::start(TransferJob job, std::function<void(const platform::TransferOutcome&)> done)
{
    auto outcome = std::make_shared<platform::TransferOutcome>();
    QThread* thread = QThread::create([outcome, job = std::move(job)] { *outcome = job(); });
    running.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread, outcome, done = std::move(done)] {
        running.erase(std::remove(running.begin(), running.end(), thread), running.end());
        thread->deleteLater();
        if (done)
            done(*outcome);
    });
    thread->start();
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
