/*
 * A timer looks at the active modal widget every 5 ms and rejects it if it is a dialog not named
 * in keep. The dialog's own event loop delivers the ticks while the code that opened it is blocked
 * in exec().
 */
#include "canceldialogs.h"

#include <QApplication>
#include <QDialog>
#include <QObject>

namespace testing_support {

class CancelDialogs::Poll : public QObject {
public:
    explicit Poll(CancelDialogs& o) : owner(o) { startTimer(5); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible() && !owner.keep.contains(d->objectName())) {
            ++owner.count;
            d->done(QDialog::Rejected);  // also a screen that Esc does not leave
        }
    }

private:
    CancelDialogs& owner;
};

CancelDialogs::CancelDialogs(QStringList k) : keep(std::move(k)), poll(new Poll(*this)) {}

CancelDialogs::~CancelDialogs() { delete poll; }

}  // namespace testing_support
