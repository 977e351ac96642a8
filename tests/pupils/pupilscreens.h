#pragma once
// What the screen tests of the pupil register share: a small school, typing as a user types,
// and answering the next modal dialog that opens.

#include "testfolder.h"

#include "app/screenkit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace pupils_test {

// Types text into a widget key by key; letters outside ASCII go as text events (QTest::keyClicks
// cannot send them).
inline void type(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}



// Runs act on the next visible modal dialog whose object name is name, as soon as it is up and
// active (the
// dialog's own event loop runs it). Polls, so it serves dialogs opened inside other dialogs.
// done tells whether it ran.
class WhenModal {
public:
    WhenModal(const QString& name, std::function<void(QDialog*)> act) : done(std::make_shared<bool>(false))
    {
        auto flag = done;
        timer = std::make_unique<QTimer>();
        timer->setInterval(5);
        QObject::connect(timer.get(), &QTimer::timeout, [this, name, act, flag] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d->objectName() != name || !d->isVisible())
                return;
            // Focus moves only in the active window: wait for it, as the user waits for the dialog.
            if (!d->isActiveWindow()) {
                d->activateWindow();
                return;
            }
            timer->stop();
            *flag = true;
            act(d);
        });
        timer->start();
    }
    bool ran() const { return *done; }

private:
    std::shared_ptr<bool> done;
    std::unique_ptr<QTimer> timer;
};

inline void click(QWidget* dialog, const QString& caption)
{
    QPushButton* b = app::buttonByCaption(dialog, caption);
    if (b)
        QTest::mouseClick(b, Qt::LeftButton);
}

inline QLineEdit* lineOf(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QLineEdit*>(name);
}

}  // namespace pupils_test
