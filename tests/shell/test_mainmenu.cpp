/*
 * Checks what the main menu does behind its buttons, how a failing step is told to the user, and
 * how the program ends. The preparing steps are called directly: a test fills the folder's tables,
 * runs the step, then reads back the record pointer, filter, settings or entry state it left.
 * Errors pass through the application's step(), and the test interface records the resulting boxes
 * for comparison. The tests of closing run a whole Program in the real event loop, so their clicks
 * and keys are queued on zero timers before exec() blocks. The folder has to be started before its
 * application is used, and a test that spoils a file does so before the start that should notice
 * it.
 */
#include <gtest/gtest.h>

#include "testfolder.h"

#include "app/stopu.h"
#include "platform/refusal.h"
#include "platform/safesave.h"
#include "shell/mainmenu.h"
#include "shell/menusteps.h"
#include "shell/program.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <stdexcept>

using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");

// Each test gets its own folder and its own entry state. Within one test entryScreens is carried
// from call to call, so a later prepareComputation() has to replace what an earlier one left
// there.
struct MenuTest : ::testing::Test {
    TestFolder f;
    computation::EntryScreenState entryScreens;  // what the computation buttons prepare
    void SetUp() override { f.start(); }
};

// The pupils go in as 3, 2, 1, so the order of entry and the order by scov disagree. With 3 and 2
// selected the step has to stop on 2: taking the first selected record as entered would give 3,
// and ignoring the selection would give 1.
TEST_F(MenuTest, PupilListButtonGoesToFirstSelectedPupilInOrder)
{
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("1.A"),
               {{QStringLiteral("selekt"), true}});
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("1.A"),
               {{QStringLiteral("selekt"), true}});
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("A"));
    store::Table& reg = f.table(cov1);
    reg.setOrder(QStringLiteral("scov"));
    shell::preparePupilList(f.app(), app::Half::First);
    EXPECT_EQ(reg.row(reg.recno()).text(QStringLiteral("scov")), QStringLiteral("2"));
    // The empty condition matches every row, so no pupil stays selected and the second call has to
    // fall back to the first one in scov order, which is 1.
    reg.replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    shell::preparePupilList(f.app(), app::Half::First);
    EXPECT_EQ(reg.row(reg.recno()).text(QStringLiteral("scov")), QStringLiteral("1"))
        << "none selected: the first";
}

// count() sees the rows the filter lets through, countAll() also the hidden and the deleted ones.
// The one row at the start belongs to 0912, so preparing 0108 hides it and appends a blank:
// count() is 1, countAll() is 2, and the record pointer stands on the new row 2.
TEST_F(MenuTest, ComputationButtonMakesOneBlankRowOnlyWhenThePeriodHasNone)
{
    store::Table& promet = f.table(QStringLiteral("promet"));
    promet.append(
        {{QStringLiteral("sobr"), QStringLiteral("0912")}, {QStringLiteral("scov"), QStringLiteral("5")}});
    shell::prepareComputation(f.app(), app::Half::First, entryScreens);
    EXPECT_EQ(entryScreens.sobr, QStringLiteral("0108"));
    EXPECT_EQ(promet.count(), 1);
    EXPECT_EQ(promet.countAll(), 2);
    const store::Row blank = promet.row(2);
    EXPECT_EQ(blank.text(QStringLiteral("sobr")), QStringLiteral("0108"));
    EXPECT_TRUE(blank.text(QStringLiteral("scov")).isEmpty());
    EXPECT_EQ(promet.order(), QStringLiteral("porecov"));
    EXPECT_EQ(promet.recno(), 2);

    // Without a filter both rows are visible, so this call has to set the period's filter itself
    // before it decides. Row 2 already serves 0108 and row 1 serves 0912, so neither half adds a
    // row and countAll() stays 2.
    promet.clearFilter();
    shell::prepareComputation(f.app(), app::Half::First, entryScreens);
    EXPECT_EQ(promet.countAll(), 2) << "a visible row exists: none made";
    shell::prepareComputation(f.app(), app::Half::Second, entryScreens);
    EXPECT_EQ(promet.countAll(), 2);
    EXPECT_EQ(promet.count(), 1);
    EXPECT_EQ(entryScreens.sobr, QStringLiteral("0912"));

    // A deleted row does not count as a row of the period.
    promet.remove(1);
    // Three rows now: the deleted 0912 one, which countAll() still includes, the blank for 0108
    // and a new blank for 0912.
    shell::prepareComputation(f.app(), app::Half::Second, entryScreens);
    EXPECT_EQ(promet.countAll(), 3);
}

// The choice list has two layouts, chosen by korporkom: 1 puts the code first and sorts by it, 2
// puts the name first and sorts by the first name's collation key. Codes 10, 2 and 7 are used
// because sorting them as plain text would put 10 first, while the list must run 2, 7, 10.
TEST_F(MenuTest, ChoiceListArcovInBothForms)
{
    // The blanks around the first name are deliberate. They are trimmed from the text shown, but
    // the leading one still counts in the sort key, which puts this pupil first in the second
    // layout.
    f.addPupil(cov1, QStringLiteral("10"), QStringLiteral(" Željko "), QStringLiteral("Babić"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Zoran"), QStringLiteral("Čulić"));
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ćiro"), QStringLiteral("Anić"));
    f.addPupil(cov1, QStringLiteral("8"), QStringLiteral("Hidden"), QStringLiteral("X"));
    f.table(cov1).remove(4);
    // A filter that hides every row, so a list built through it would be empty.
    f.table(cov1).setFilter(QStringLiteral("x"), [](const store::Row&) { return false; });

    f.app().settings.set(QStringLiteral("korporkom"), 1);
    shell::prepareComputation(f.app(), app::Half::First, entryScreens);
    ASSERT_EQ(entryScreens.arcov.size(), 3u) << "the filter is cleared, deleted pupils left out";
    EXPECT_EQ(entryScreens.arcov[0].text, QStringLiteral("2         ") + QStringLiteral(" Zoran Čulić"))
        << "the code at its full width";
    EXPECT_EQ(entryScreens.arcov[1].text, QStringLiteral("7          Ćiro Anić"));
    EXPECT_EQ(entryScreens.arcov[2].text, QStringLiteral("10         Željko Babić"));
    EXPECT_EQ(entryScreens.arcov[2].code, QStringLiteral("10"));

    f.app().settings.set(QStringLiteral("korporkom"), 2);
    // The same entryScreens is filled again. Three entries, not six, show that the list is rebuilt
    // and not added to.
    shell::prepareComputation(f.app(), app::Half::First, entryScreens);
    ASSERT_EQ(entryScreens.arcov.size(), 3u);
    // By the collation key of the first name: Z, Ć... the key of " Željko" starts with a blank.
    EXPECT_EQ(entryScreens.arcov[0].text,
              QStringLiteral("Željko Babić").leftJustified(40) + QStringLiteral("10"));
    EXPECT_EQ(entryScreens.arcov[1].text,
              QStringLiteral("Ćiro Anić").leftJustified(40) + QStringLiteral("7"));
    EXPECT_EQ(entryScreens.arcov[2].text,
              QStringLiteral("Zoran Čulić").leftJustified(40) + QStringLiteral("2"));
    EXPECT_EQ(entryScreens.arcov[2].key, f.app().yu.key(QStringLiteral("Zoran")));
}

TEST_F(MenuTest, SettingsButtonEmptiesPasswordEntriesAndUnfiltersPromet)
{
    f.app().settings.set(QStringLiteral("korpwd1"), QStringLiteral("x"));
    // This filter lets every row through, so row counts could not show whether it was removed;
    // hasFilter() can.
    f.table(QStringLiteral("promet")).setFilter(QStringLiteral("f"), [](const store::Row&) { return true; });
    shell::prepareSettings(f.app());
    EXPECT_TRUE(f.app().settings.text(QStringLiteral("korpwd1")).isEmpty());
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korftpport")), QStringLiteral("21"));
    EXPECT_FALSE(f.table(QStringLiteral("promet")).hasFilter());
}

// An ordinary exception gives the trace: the step's name, the selected table, its record number
// right-aligned to ten places, the filter's name and the error's own text. std::invalid_argument
// takes the other form, with a numbered error line in place of the filter and the text, and a
// titled box.
TEST_F(MenuTest, GrjeskaInBothForms)
{
    store::Table& reg = f.table(cov1);
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B"));
    // The trace describes the selected table, so the selection, the filter's name and the record
    // set here are what the expected texts below contain.
    f.app().store.select(cov1);
    reg.setFilter(QStringLiteral("statuscov"), {});
    reg.go(1);
    f.ui().clear();
    f.app().step(QStringLiteral("COV.test."), [] { throw std::runtime_error("Nešto je puklo."); });
    ASSERT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.ui().asked[0].text,
              QStringLiteral("COV.test.cov1         1\nFilter: statuscov\nNešto je puklo."));
    EXPECT_TRUE(f.ui().asked[0].title.isEmpty());

    f.app().step(QStringLiteral("COV.arg."), [] { throw std::invalid_argument("bad"); });
    EXPECT_EQ(f.ui().asked[1].text, QStringLiteral("COV.arg.cov1         1\nGreška 11.         0"));
    EXPECT_EQ(f.ui().asked[1].title, QStringLiteral("veskora"));

    // The steps after a failed one still run.
    bool ran = false;
    f.app().step(QStringLiteral("COV.next."), [&] { ran = true; });
    EXPECT_TRUE(ran);
    // The step's name stays in force after the step has finished, so the diagnostic text begins
    // with the last one run.
    EXPECT_EQ(f.app().diagnosticText(),
              QStringLiteral("COV.next.cov1         1\nFilter: statuscov\nOrder: scov"));
}

// An expected refusal (a file missing, a disk full, the folder's database damaged) is shown as its
// sentence alone; the trace belongs to the unexpected errors.
TEST_F(MenuTest, ExpectedRefusalsShowTheirSentenceAloneAndFaultsTheTrace)
{
    f.app().store.select(cov1);
    // The two StoreError cases differ in their cause alone: with Damaged the sentence stands by
    // itself, without a cause the trace is added. The exception's type is therefore not enough to
    // choose the form.
    const struct {
        const char* what;
        std::function<void()> fails;
        bool traced;
    } cases[] = {
        {"a refusal", [] { platform::refuse(QStringLiteral("Radna površina nije pronađena.")); }, false},
        {"a save into a missing folder",
         [this] { platform::saveFileSafely(f.path(QStringLiteral("nema/x.txt")), "x"); }, false},
        {"a damaged database",
         [] { throw store::StoreError(QStringLiteral("Baza je oštećena."), store::Cause::Damaged); }, false},
        {"a store fault", [] { throw store::StoreError(QStringLiteral("Polje xyz ne postoji.")); }, true},
        {"any other error", [] { throw std::runtime_error("Nešto je puklo."); }, true},
    };
    for (const auto& c : cases) {
        f.ui().clear();
        // step() returns false for a refusal and for a fault alike, so a caller learns that the
        // work failed but not which kind it was.
        EXPECT_FALSE(f.app().step(QStringLiteral("kcov.snimanje."), c.fails)) << c.what;
        ASSERT_EQ(f.ui().asked.size(), 1u) << c.what;
        const app::Asked& said = f.ui().asked[0];
        EXPECT_EQ(said.text.startsWith(QStringLiteral("kcov.snimanje.cov1")), c.traced)
            << c.what << ": " << said.text.toStdString();
        EXPECT_EQ(said.text.contains(QStringLiteral("Filter:")), c.traced) << c.what;
        if (!c.traced) {
            EXPECT_EQ(said.icon, app::Icon::Exclamation) << c.what;
            EXPECT_TRUE(said.title.isEmpty()) << c.what;
        }
    }
}

// A working folder whose database is damaged inside its tables: one message at the start, the
// sentence that says so, not one box with a trace for every table.
TEST(DamagedDatabase, GivesOneMessageAtTheStart)
{
    TestFolder f(true);
    {
        // The inner block closes the file, and so flushes the damage to disk, before the start
        // opens the database.
        QFile db(f.path(QStringLiteral("veskora.db")));
        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
        ASSERT_GT(db.size(), 8 * 4096);
        // Bytes 12288 to 28671 are overwritten. The size check above guarantees more than 32768,
        // so the file does not grow, and its beginning, with the SQLite header, stays intact: the
        // file is still recognised as a database and the damage shows up further in.
        db.seek(3 * 4096);
        db.write(QByteArray(4 * 4096, '\xff'));
    }
    f.start();
    const QStringList said = f.ui().messages();
    ASSERT_EQ(said.size(), 1) << said.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("je oštećena"))) << said.first().toStdString();
    EXPECT_FALSE(said.first().contains(QStringLiteral("Filter:"))) << said.first().toStdString();
}

TEST_F(MenuTest, StartUpReportsMissingCollationFileAndFallsBack)
{
    QFile::remove(f.path(QStringLiteral("nsl2mjv")));
    f.restart();
    const QStringList msgs = f.ui().messages();
    EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(),
                            [](const QString& m) { return m.contains(QStringLiteral("nsl2mjv")); }));
    // By Unicode value Ć (U+0106) comes before Č (U+010C), so this order can only come from the
    // built-in Croatian collation, not from comparing characters.
    EXPECT_LT(f.app().yu.key(QStringLiteral("Č")), f.app().yu.key(QStringLiteral("Ć")));
    EXPECT_TRUE(f.app().store.isOpen(cov1));
}

// A Collation made without any file has to know the order by itself. Comparing neighbours is
// enough, since the order carries over along the list. Capital and small initials are mixed on
// purpose: a key that kept the case would separate čelik from Cvita and Ćuk.
TEST(Collation, CroatianOrderOfLetters)
{
    app::Collation yu;
    const QStringList ordered = {QStringLiteral("Cvita"), QStringLiteral("čelik"), QStringLiteral("Ćuk"),
                                 QStringLiteral("Dora"),  QStringLiteral("đak"),   QStringLiteral("Eva"),
                                 QStringLiteral("Sara"),  QStringLiteral("šuma"),  QStringLiteral("Tea"),
                                 QStringLiteral("Zora"),  QStringLiteral("žaba")};
    for (int i = 1; i < ordered.size(); ++i)
        EXPECT_LT(yu.key(ordered[i - 1]), yu.key(ordered[i]))
            << ordered[i - 1].toStdString() << " < " << ordered[i].toStdString();
    EXPECT_EQ(yu.key(QStringLiteral("ana")), yu.key(QStringLiteral("ANA")));
}

TEST_F(MenuTest, CaptionFollowsTheProgramFile)
{
    EXPECT_EQ(shell::menuCaption(f.dir(), QStringLiteral("vuvizar verzija 1,800")),
              QStringLiteral("vuvizar verzija 1,800"));
    QFile exe(f.path(QStringLiteral("veskora.exe")));
    exe.open(QIODevice::WriteOnly);
    exe.write("MZ");
    exe.close();
    const QDateTime when(QDate(2012, 9, 3), QTime(10, 15, 0));
    // The time is set in a second opening because writing the contents would itself renew the
    // modification time.
    exe.open(QIODevice::ReadWrite);
    exe.setFileTime(when, QFileDevice::FileModificationTime);
    exe.close();
    // Day before month: 3 September 2012 appears as 03/09/2012.
    EXPECT_EQ(shell::menuCaption(f.dir(), QStringLiteral("vuvizar verzija 1,800")),
              QStringLiteral("VESKORA 03/09/2012 10:15:00"));
}

// Three event loops are nested here: the program's, the outer dialog's and the inner one's. One
// Alt+F4 in the innermost has to unwind them all, so nestedReturned checks that the screen's
// function really came back, and the counters that the close path and the backup ran once despite
// the second press.
TEST_F(MenuTest, AltF4InANestedScreenRunsTheClosePathOnce)
{
    f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola"));
    int backups = 0;
    shell::Screens screens;
    bool nestedReturned = false;
    screens.pupilList = [&](app::App&, QWidget* parent, app::Half) {
        QDialog outer(parent);
        QTimer::singleShot(0, &outer, [&] {
            QDialog inner(&outer);
            QTimer::singleShot(0, &inner, [&] { QTest::keyClick(&inner, Qt::Key_F4, Qt::AltModifier); });
            inner.exec();
            QTest::keyClick(&outer, Qt::Key_F4,
                            Qt::AltModifier);  // a second press after the end changes nothing
        });
        outer.exec();
        nestedReturned = true;
    };
    screens.exitBackup = [&](app::App&, QWidget*) { ++backups; };
    shell::Program program(f.app(), screens);
    program.show();
    QTimer::singleShot(0, [&] { program.menu()->button(QStringLiteral("učenici (1-8 mj.)"))->click(); });
    // Exit code 7 cannot be mistaken for the 0 of a proper end, which is what the check after
    // exec() relies on.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });  // a safety net: the test fails, never hangs
    const int rc = QApplication::exec();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(nestedReturned);
    EXPECT_EQ(program.closePathRuns(), 1);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(f.app().procedura(), QStringLiteral("DESTROY.azp.end."));
}

// Under a window manager Alt+F4 never reaches the program: the window manager asks the window to
// close. On a screen without a close box (stopu) that request can only be the key, and it ends the
// program through the close path; a screen with a close box just closes.
TEST_F(MenuTest, TheWindowManagersCloseRequestOnAScreenWithoutACloseBoxEndsTheProgram)
{
    int backups = 0;
    QString answer;
    bool plainClosed = false;
    shell::Screens screens;
    screens.pupilList = [&](app::App&, QWidget* parent, app::Half) {
        QDialog plain(parent);
        // The native window exists once exec() has shown the dialog, so the request is queued to
        // run inside the dialog's own loop. Closing through windowHandle() takes the window
        // manager's way in, not a key press.
        QTimer::singleShot(0, &plain, [&] { plain.windowHandle()->close(); });
        plain.exec();
        plainClosed = true;
        EXPECT_EQ(backups, 0) << "a screen with a close box closes alone";
        app::StopuDialog stopu(QStringLiteral("Obrisati?"), QColor(Qt::white), parent);
        QTimer::singleShot(0, &stopu, [&] { stopu.windowHandle()->close(); });
        stopu.exec();
        answer = stopu.answer();
    };
    screens.exitBackup = [&](app::App&, QWidget*) { ++backups; };
    shell::Program program(f.app(), screens);
    program.show();
    QTimer::singleShot(0, [&] { program.menu()->button(QStringLiteral("učenici (1-8 mj.)"))->click(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(plainClosed);
    EXPECT_EQ(answer, QStringLiteral("X")) << "the question is not answered yes";
    EXPECT_EQ(program.closePathRuns(), 1);
    EXPECT_EQ(backups, 1);
}

// The first turn closes the menu's window, the second has the platform ask the program to end. No
// screens are supplied, so the close path also has to finish without an exit backup to call.
TEST_F(MenuTest, ClosingTheMenuOrTheSystemsRequestRunsTheClosePath)
{
    for (int way = 0; way < 2; ++way) {
        shell::Program program(f.app(), {});
        program.show();
        QTimer::singleShot(0, [&] {
            if (way == 0)
                program.menu()->close();
            else
                f.os().askedToEnd();
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_EQ(program.closePathRuns(), 1);
    }
}

}  // namespace

namespace {

// The dialog has no parent and is not handed to the program, so the key has to be caught for the
// whole application, ahead of the field that would otherwise receive it.
TEST_F(MenuTest, CtrlF11InAnyScreenShowsTheDiagnosticTextForTwoSeconds)
{
    shell::Program program(f.app(), {});
    QDialog screen;
    auto* field = new QLineEdit(&screen);
    screen.show();
    // A step without any work just sets the name that the diagnostic text will start with.
    f.app().step(QStringLiteral("COV1.activate."));
    f.ui().clear();
    QTest::keyClick(field, Qt::Key_F11, Qt::ControlModifier);
    const app::Asked* shown = f.ui().last(QStringLiteral("diagnostic"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, f.app().diagnosticText());
    EXPECT_EQ(shown->timeoutMs, 2000);
    EXPECT_TRUE(field->text().isEmpty()) << "the key itself reaches no screen";
}

}  // namespace
