// The program's error boundary from outside: the application object's last net under a handler
// that throws, and the main menu's buttons with a register dropped under it.
#include <gtest/gtest.h>

#include "canceldialogs.h"
#include "damage.h"
#include "testfolder.h"

#include "shell/application.h"
#include "shell/mainmenu.h"
#include "shell/screens.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using testing_support::TestFolder;

namespace {

// A screen whose key handler fails the way a forgotten step fails.
class Failing : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        if (event->key() == Qt::Key_X)
            throw std::runtime_error("Tablica razredi ne postoji u bazi podataka.");
        if (event->key() == Qt::Key_Y)
            throw 42;
    }
};

struct NetTest : ::testing::Test {
    TestFolder f;
    shell::Application* net = shell::Application::instance();
    std::function<void(const QString&)> previous;
    QStringList caught;

    void SetUp() override
    {
        ASSERT_NE(net, nullptr) << "the tests run under the program's application object";
        f.start();
        f.ui().clear();
        previous = net->setOnCaught([this](const QString& error) { caught << error; });
    }
    void TearDown() override { net->setOnCaught(previous); }
};

TEST_F(NetTest, WhatEscapesAHandlerIsShownAndTheProgramGoesOn)
{
    Failing screen;
    screen.show();
    f.app().step(QStringLiteral("COV1.activate."));
    const int before = net->caught();
    QTest::keyClick(&screen, Qt::Key_X);
    QTest::keyClick(&screen, Qt::Key_Y);
    QTimer::singleShot(0, [] { throw std::runtime_error("iz brojila"); });
    QTest::qWait(20);  // the timer's event, in the event loop
    QTest::keyClick(&screen, Qt::Key_A);

    EXPECT_EQ(screen.keys, 3) << "the screen takes keys after the errors";
    EXPECT_EQ(net->caught() - before, 3);
    EXPECT_EQ(caught, (QStringList{QStringLiteral("Tablica razredi ne postoji u bazi podataka."),
                                   QStringLiteral("Nepoznata greška."), QStringLiteral("iz brojila")}));
    const QStringList shown = f.ui().messages();
    ASSERT_EQ(shown.size(), 3) << "each shown to the user";
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("COV1.activate."))) << "with the trace of grjeska";
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("Tablica razredi ne postoji u bazi podataka.")));
}

// The six buttons with a register dropped: their own steps tell the user; the screens they open
// are closed at once here.
TEST_F(NetTest, TheMainMenusButtonsTellTheUserWhenARegisterIsGone)
{
    previous = net->setOnCaught(previous);  // an escape fails this test, as everywhere
    f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const shell::Screens screens = shell::programScreens();
    shell::MainMenu menu(f.app(), screens, nullptr);
    menu.show();
    testing_support::dropTable(f.dir(), QStringLiteral("cov1"));
    testing_support::CancelDialogs cancel;
    // "ispis obračuna" reads nothing before its dialog's "piši" (the report's own test).
    for (const char* caption :
         {"učenici (1-8 mj.)", "obračun (1-8 mj.)", "učenici (9-12 mj.)", "obračun (9-12 mj.)", "postavke"}) {
        f.ui().clear();
        testing_support::touchFile(f.dir());
        QPushButton* b = menu.button(QString::fromUtf8(caption));
        ASSERT_NE(b, nullptr) << caption;
        QTest::mouseClick(b, Qt::LeftButton);
        const QStringList shown = f.ui().messages();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [](const QString& m) { return m.contains(QStringLiteral("cov1")); }))
            << caption << ": " << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(menu.isVisible());
    }
    EXPECT_GE(cancel.cancelled(), 4) << "the screens opened all the same";
}

}  // namespace
