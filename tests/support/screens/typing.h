#pragma once
// Typing and clicking as a user does, for the screen tests: text key by key (Croatian letters as
// text events, which QTest::keyClicks cannot send), a button pressed by its caption, and work done
// on the next modal dialog once it is up.

#include "app/screenkit.h"
#include "textprinter.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testing_support {

inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Replaces the whole text of a field.
inline void retype(QWidget* w, const QString& text)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    type(w, text);
}

// Clicks the button of the screen whose caption is caption; nothing when there is none.
inline void click(QWidget* screen, const QString& caption)
{
    if (QPushButton* b = app::buttonByCaption(screen, caption))
        QTest::mouseClick(b, Qt::LeftButton);
}

// Runs work on the next modal dialog once it is showing (the caller then opens it with exec()).
inline void onNextModal(std::function<void(QWidget*)> work)
{
    QTimer::singleShot(0, [work] {
        QWidget* modal = QApplication::activeModalWidget();
        work(modal);
    });
}

// Runs act on the next visible modal dialog whose object name is name, as soon as it is up and
// active (the dialog's own
// event loop runs it). Polls, so it serves dialogs opened inside other dialogs.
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

}  // namespace testing_support
