#include <gtest/gtest.h>

#include "app/interaction.h"
#include "app/screenkit.h"
#include "app/stopu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace app;

namespace {

// Runs act on the modal dialog once it is up; a dialog that is still open after the test's acts
// is closed with a failure, so a fault never hangs the test program.
void whenModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr) << "no modal dialog is open";
        act(w);
    });
}

// Closes, with a failure, a dialog still open when the guard's time is up; the guard goes with
// its scope, so it never touches the dialogs of a later test.
class Watchdog {
public:
    explicit Watchdog(int ms = 5000)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog did not close";
                d->done(QDialog::Rejected);
            }
        });
        timer.start(ms);
    }

private:
    QTimer timer;
};

TEST(Stopu, AnswersWithTheCaptionOfTheButtonChosen)
{
    for (const QString& caption : {QStringLiteral("Da"), QStringLiteral("X")}) {
        whenModal([caption](QWidget* w) {
            QPushButton* b = app::buttonByCaption(w, caption);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        });
        Watchdog guard;
        EXPECT_EQ(stopu(QStringLiteral("Obrisati učenika?"), QColor(0, 192, 128)), caption);
    }
}

TEST(Stopu, ShowsTheQuestionReadOnlyWithItsLineBreak)
{
    StopuDialog dialog(QStringLiteral("Obrisati sve redove?\nNema povratka."), QColor(0, 192, 128));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("?"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0, 192, 128));

    auto* text = dialog.findChild<QLabel*>(QStringLiteral("question"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textInteractionFlags(), Qt::TextSelectableByMouse) << "read-only";
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), QStringLiteral("Obrisati sve redove?\nNema povratka."));
    EXPECT_EQ(dialog.yesButton()->text(), QStringLiteral("Da"));
    EXPECT_EQ(dialog.noButton()->text(), QStringLiteral("X"));
    EXPECT_EQ(dialog.answer(), QStringLiteral("X")) << "no answer yet means no";
}

// The longest questions of the program, shown as the user meets them: every line of the question
// is on the screen, none scrolled away or cut off.
TEST(Stopu, ShowsTheWholeQuestionWithoutScrolling)
{
    const QString questions[] = {
        QStringLiteral(
            "Na STICKU postoji kopija programa. Ako izaberete DA, kopija na sticku bit će izbrisana."),
        QStringLiteral("ako odaberete DA onda će SVI PODACI u RAČUNALU biti PREPISANI podacima sa sticka."),
        QStringLiteral("Obrisati razred 3.B i sve njegove učenike (27) u oba polugodišta?\nNema povratka."),
    };
    for (const QString& question : questions) {
        StopuDialog dialog(question, QColor(0, 192, 128));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("question"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->wordWrap());
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << question.toStdString();
        EXPECT_TRUE(dialog.rect().contains(text->geometry())) << question.toStdString();
        EXPECT_TRUE(dialog.findChildren<QScrollBar*>().isEmpty()) << "nothing to scroll";
        dialog.done(QDialog::Accepted);
    }
}

TEST(Stopu, OnlyAButtonLeavesTheDialog)
{
    StopuDialog dialog(QStringLiteral("Snimiti?"), QColor(Qt::white));
    bool stillOpen = false;
    whenModal([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        w->close();
        stillOpen = w->isVisible();
        QTest::mouseClick(app::buttonByCaption(w, QStringLiteral("Da")), Qt::LeftButton);
    });
    Watchdog guard;
    dialog.exec();
    EXPECT_TRUE(stillOpen) << "Esc and the close request leave the dialog open";
    EXPECT_EQ(dialog.answer(), QStringLiteral("Da"));
}

TEST(Stopu, EnterOnTheFreshDialogAnswersNo)
{
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    Watchdog guard;
    EXPECT_EQ(stopu(QStringLiteral("Obrisati?"), QColor(Qt::white)), QStringLiteral("X"));
}

TEST(QtInteraction, StopuUsesTheProgramsBackground)
{
    QtInteraction ui;
    ui.stopuBackground = [] { return QColor(10, 20, 30); };
    QColor seen;
    whenModal([&](QWidget* w) {
        seen = w->palette().color(QPalette::Window);
        QTest::mouseClick(app::buttonByCaption(w, QStringLiteral("Da")), Qt::LeftButton);
    });
    Watchdog guard;
    EXPECT_TRUE(ui.stopu(QStringLiteral("Dalje?")));
    EXPECT_EQ(seen, QColor(10, 20, 30));
}

TEST(QtInteraction, MessageShowsItsIconAndClosesByItself)
{
    QtInteraction ui;
    const struct {
        Icon icon;
        QMessageBox::Icon shown;
    } cases[] = {{Icon::Stop, QMessageBox::Critical},
                 {Icon::Exclamation, QMessageBox::Warning},
                 {Icon::Question, QMessageBox::Question},
                 {Icon::Information, QMessageBox::Information},
                 {Icon::None, QMessageBox::NoIcon}};
    for (const auto& c : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString text, title;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown = box->icon();
            text = box->text();
            title = box->windowTitle();
        });
        Watchdog guard;
        // Nobody answers: the box must go away by itself.
        ui.message(QStringLiteral("Nema učenika."), QString(), c.icon, 50);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text, QStringLiteral("Nema učenika."));
        // Blank, not empty: for an empty title the window system shows the program's name.
        EXPECT_EQ(title, QStringLiteral(" ")) << "a box without a title shows none";
    }
}

// A box stands over the screen that asked, even when no window has the focus (the window manager
// gave it elsewhere), and is as wide as its title, which is never cut.
TEST(QtInteraction, ABoxStandsOverTheScreenThatAskedAndShowsItsWholeTitle)
{
    // Away from the middle of the (offscreen) screen, where a box without a parent would go.
    QDialog screen;
    screen.resize(360, 260);
    screen.move(20, 20);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QApplication::setActiveWindow(nullptr);
    QtInteraction ui;
    QWidget* parent = nullptr;
    QRect box;
    int titleWidth = 0;
    whenModal([&](QWidget* w) {
        parent = w->parentWidget();
        box = w->frameGeometry();
        titleWidth =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(w->windowTitle());
    });
    Watchdog guard;
    ui.message(QStringLiteral("GOTOVO"), QStringLiteral("Strukovna škola Kvarner"), Icon::Information, 50);
    EXPECT_EQ(parent, &screen);
    EXPECT_TRUE(screen.frameGeometry().contains(box.center()))
        << box.x() << "," << box.y() << " is not over the screen at " << screen.x() << "," << screen.y();
    EXPECT_GT(box.width(), titleWidth) << "the title fits the box";
}

TEST(QtInteraction, QuestionHasNoPreSelected)
{
    QtInteraction qt;
    Interaction& ui = qt;
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    Watchdog guard;
    EXPECT_FALSE(ui.question(QStringLiteral("Brisati?"), QStringLiteral("pitanje")));

    QString title;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    Watchdog guard2;
    EXPECT_TRUE(ui.question(QStringLiteral("Brisati?"), QStringLiteral("pitanje")));
    EXPECT_EQ(title, QStringLiteral("pitanje"));
}

QLabel* shownFlash()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible())
            return label;
    return nullptr;
}

TEST(QtInteraction, FlashShowsForItsTimeAndGoes)
{
    QtInteraction ui;
    QString seen;
    QTimer::singleShot(10, [&] {
        if (QLabel* label = shownFlash())
            seen = label->text();
    });
    ui.flash(QStringLiteral("Gotovo"), 100);
    EXPECT_EQ(seen, QStringLiteral("Gotovo"));
    EXPECT_EQ(shownFlash(), nullptr) << "the flash is gone when the call returns";
}

TEST(QtInteraction, AGivenTitleIsShownAsItIs)
{
    QtInteraction qt;
    Interaction& ui = qt;
    QString message, question;
    whenModal([&](QWidget* w) {
        message = w->windowTitle();
        qobject_cast<QMessageBox*>(w)->accept();
    });
    Watchdog guard;
    ui.message(QStringLiteral("Šifra 5 već postoji."), QStringLiteral("Daziv"));
    whenModal([&](QWidget* w) {
        question = w->windowTitle();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
    });
    Watchdog guard2;
    EXPECT_FALSE(ui.question(QStringLiteral("Dalje?")));
    EXPECT_EQ(message, QStringLiteral("Daziv"));
    EXPECT_EQ(question, QStringLiteral(" "));
}

// The diagnostic text over a screen with a text field that has the focus: the key that closes the
// text never reaches the field, and the text goes by itself when nobody presses anything.
TEST(QtInteraction, TheDiagnosticTextClosesOnAKeyThatGoesNoFurther)
{
    QWidget screen;
    auto* field = new QLineEdit(&screen);
    screen.show();
    QApplication::setActiveWindow(&screen);
    field->setFocus();
    QtInteraction ui;
    QString seen;
    QTimer::singleShot(0, [&] {
        if (QLabel* label = shownFlash())
            seen = label->text();
        QTest::keyClick(field, Qt::Key_X);  // where the user's key would go
    });
    QElapsedTimer clock;
    clock.start();
    ui.diagnostic(QStringLiteral("COV1.activate.cov1         3"), 60000);
    EXPECT_LT(clock.elapsed(), 30000) << "closed by the key, not by its time";
    EXPECT_EQ(seen, QStringLiteral("COV1.activate.cov1         3"));
    EXPECT_EQ(shownFlash(), nullptr);
    EXPECT_EQ(field->text(), QString()) << "the key that closed the text changes nothing below";
    QTest::keyClick(field, Qt::Key_Y);
    EXPECT_EQ(field->text(), QStringLiteral("y")) << "later keys reach the screen again";

    clock.restart();
    ui.diagnostic(QStringLiteral("x"), 50);
    EXPECT_EQ(shownFlash(), nullptr) << "gone by itself after its time";
}

TEST(QtInteraction, FlashWithoutTimeWaitsForAKey)
{
    QtInteraction ui;
    QString seen;
    QTimer::singleShot(0, [&] {
        QLabel* label = shownFlash();
        ASSERT_NE(label, nullptr);
        seen = label->text();
        QTest::keyClick(label, Qt::Key_Space);
    });
    ui.flash(QStringLiteral("procedura: ispis"), 0);
    EXPECT_EQ(seen, QStringLiteral("procedura: ispis"));
    EXPECT_EQ(shownFlash(), nullptr);
}

}  // namespace
