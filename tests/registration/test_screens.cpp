// The registration screen and the form screen as a user meets them: opened from the pupil list,
// options clicked, dates typed, each output written; the printer dialog answered or cancelled.

#include <gtest/gtest.h>

#include "pdftext.h"
#include "pupils/pupilscreens.h"
#include "registrationschool.h"

#include "app/cp1250.h"
#include "app/datefield.h"
#include "app/environment.h"
#include "app/fieldadvance.h"
#include "pupils/pupillist.h"
#include "registration/formlayout.h"
#include "registration/formscreen.h"
#include "registration/registrationlinks.h"
#include "registration/registrationscreen.h"
#include "store/store.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace registration_test;
using pupils_test::WhenModal;
using registration::FormScreen;
using registration::RegistrationScreen;
using testing_support::TestFolder;

namespace {

// Drives the registration and form screens with mouse and key events and checks what comes out:
// settings, files, PDF pages, messages and started programs. The helpers find options and buttons
// by their captions, so a changed caption fails the tests. Screens opened from the pupil list are
// modal, so their steps are handed to WhenModal before the click that opens them; other tests
// build the screen directly. Answers to choosers and printer dialogs are queued in f.ui()
// beforehand, and a dialog that finds no answer counts as cancelled. Messages pile up there too,
// so tests clear them between steps.
void clickRadio(QWidget* screen, const QString& caption)
{
    for (QRadioButton* b : screen->findChildren<QRadioButton*>())
        if (b->text() == caption) {
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
            return;
        }
    ADD_FAILURE() << "no option " << caption.toStdString();
}

// Types over what the field holds, as a user does who selects it first.
void retype(QLineEdit* field, const QString& text)
{
    // The first key typed replaces the selection, so the field ends with the new text alone;
    // without the selection the text would be added to the old.
    field->setFocus();
    field->selectAll();
    pupils_test::type(field, text);
}

// Tab takes the focus away, and that is the moment at which a date field reads its text.
void leave(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Tab); }

int pdfPageCount(const QString& path) { return int(testing_support::pdfPages(path).size()); }

// Starts the program with the sample school in code order, which makes Ana the first pupil. The
// desktop and home folders point into a temporary folder apart from the working folder, so a copy
// can be told from the file it was made from and the real folders of the user are not written to.
struct Screens : ::testing::Test {
    TestFolder f;
    School school;
    QTemporaryDir elsewhere;
    void SetUp() override
    {
        f.start();
        school.fill(f);
        store::setRegisterOrder(reg(), store::RegisterOrder::ByCode, 1);
        f.os().desktop = QDir(elsewhere.path()).filePath(QStringLiteral("Desktop"));
        f.os().home = QDir(elsewhere.path()).filePath(QStringLiteral("home"));
        QDir().mkpath(f.os().desktop);
        QDir().mkpath(f.os().home);
        // Whatever was said during the start is dropped, so that counts of messages in the tests
        // begin at zero.
        f.ui().clear();
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
    // A copy bears the same name as the file in the working folder: the OIB of the school followed
    // by _t5.txt.
    QString fileIn(const QString& folder) const
    {
        return QDir(folder).filePath(oibSchool + QStringLiteral("_t5.txt"));
    }
    static void click(QWidget* screen, const QString& caption)
    {
        QPushButton* b = app::buttonByCaption(screen, caption);
        // ASSERT_NE leaves only this helper when it fails, not the test that called it, and it
        // compiles only because the helper returns void.
        ASSERT_NE(b, nullptr) << caption.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(Screens, KcovFromThePupilListWritesTheListTheFileAndTheLetter)
{
    pupils::PupilList list(f.app(), app::Half::First, registration::pupilListLinks());
    list.show();
    // Key and focus events need an active window, so the test goes no further without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QString countShown;
    // The steps are registered before the click on the list, because that click does not return
    // until the dialog is closed.
    WhenModal kcov(QStringLiteral("kcov"), [&](QDialog* d) {
        auto* screen = static_cast<RegistrationScreen*>(d);
        EXPECT_TRUE(screen->windowTitle().isEmpty());
        EXPECT_FALSE(screen->windowFlags() & Qt::WindowCloseButtonHint);
        clickRadio(screen, QStringLiteral("svi"));
        clickRadio(screen, QStringLiteral("okomite crte"));
        // The list is written before the count is read on the second page, since writing it marks
        // the current pupil and so changes the count.
        QTest::mouseClick(screen->button(QStringLiteral("piši")), Qt::LeftButton);

        screen->pages()->setCurrentIndex(1);
        // The line is copied while the dialog is open and compared after it has closed.
        countShown = screen->countLine();
        retype(screen->dateField(QStringLiteral("kordatpocos")), QStringLiteral("01092026"));
        clickRadio(screen, QStringLiteral("desktop"));
        QTest::mouseClick(screen->button(QStringLiteral("snimi datoteku")), Qt::LeftButton);
        QTest::mouseClick(screen->button(QStringLiteral("popratni dopis")), Qt::LeftButton);
        // Esc ends the modal dialog; without it the click on the pupil list would not return.
        QTest::keyClick(screen, Qt::Key_Escape);
    });
    click(&list, QStringLiteral("spisak i datoteka za prijavu"));
    // Had the dialog not opened, the checks below would look at files that nobody wrote.
    ASSERT_TRUE(kcov.ran());

    // The list: every marked pupil with "svi", in vertical lines.
    const QString page =
        app::cp1250::decode(testing_support::readFile(f.path(QStringLiteral("popis_ucenika.html"))));
    EXPECT_TRUE(page.contains(QStringLiteral("RULES=COLS")));
    EXPECT_TRUE(page.contains(QStringLiteral("- - -")));
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korcovradi")), 2);
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korcrte")), 3);

    // The current pupil (Ana, first) was marked by the list; four are marked.
    EXPECT_EQ(countShown, txt(" (označeno je 4 učenika-ca)"));
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordatpocos")), QDate(2026, 9, 1));
    const QByteArray file = testing_support::readFile(f.path(oibSchool + QStringLiteral("_t5.txt")));
    // Colons part the columns: surname, first name, birth date, OIB, start and end. The dates have
    // dots here although the screen shows slashes, and the end date was not typed but comes from
    // the settings.
    EXPECT_TRUE(file.startsWith(
        app::cp1250::encode(txt("Babić:Ana:05.03.2008:12345678903:01.09.2026:31.08.2027\r\n"))));
    EXPECT_EQ(testing_support::readFile(fileIn(f.os().desktop)), file);
    // One digit after nine blanks fills the ten characters of the count.
    EXPECT_TRUE(testing_support::readFile(f.path(QStringLiteral("popratni_dopis.html")))
                    .contains("<b>         4</b>"));

    // What the user was told: the OIB warning, "Gotovo"; and what was opened.
    const QStringList told = f.ui().messages();
    // The two messages are indexed below, so a wrong number of them must stop the test here.
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].contains(txt("Ivo Šarić (12345)")));
    EXPECT_EQ(told[1], QStringLiteral("Gotovo"));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->timeoutMs, 1500);
    // Only the file names are compared, as the folder differs from run to run. The data file is
    // absent from the list: it is saved, not opened.
    QStringList opened;
    for (const auto& c : f.os().calls)
        opened << QFileInfo(c.program).fileName();
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("popis_ucenika.html"), QStringLiteral("popratni_dopis.html")}));
}

TEST_F(Screens, TheCountLineSaysUcenikCaForCountsEndingInOne)
{
    // The last digit alone decides the wording: 21 and 11 end in 1 and take the first form, 12
    // ends in 2 and 0 in 0, so both take the other.
    const struct {
        int marked;
        const char* line;
    } cases[] = {{1, " (označeno je 1 učenik-ca)"},
                 {11, " (označeno je 11 učenik-ca)"},
                 {12, " (označeno je 12 učenika-ca)"},
                 {21, " (označeno je 21 učenik-ca)"},
                 {0, " (označeno je 0 učenika-ca)"}};
    for (const auto& c : cases) {
        // The number of marked pupils is handed to the screen, so the register need not hold 21 of
        // them.
        RegistrationScreen screen(f.app(), app::Half::First, c.marked);
        screen.show();
        screen.pages()->setCurrentIndex(1);
        EXPECT_EQ(screen.countLine(), txt(c.line));
    }
}

// The dates of "datoteka" are read once, when their field is left: half a date typed changes
// nothing, every way of typing a date is read as the pupil screen reads it, a date that does not
// exist is refused with the old one back, and the file and the letter get what the screen shows.
TEST_F(Screens, KcovReadsADateWhenItsFieldIsLeftAndRefusesOneThatDoesNotExist)
{
    RegistrationScreen screen(f.app(), app::Half::First, 4);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.pages()->setCurrentIndex(1);
    app::DateField* start = screen.dateField(QStringLiteral("kordatpocos"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("07/09/2026"));

    // Seven of the eight digits are typed, so the setting must still hold the old date.
    retype(start, QStringLiteral("2902202"));
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordatpocos")), QDate(2026, 9, 7))
        << "a half-typed date reaches nothing";
    // This adds the eighth digit to what is there, without selecting it, and makes 29022027: 2027
    // is not a leap year, so the day does not exist.
    pupils_test::type(start, QStringLiteral("7"));
    leave(start);
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Neispravan datum: 29022027")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Exclamation);
    EXPECT_EQ(start->text(), QStringLiteral("07/09/2026"));
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordatpocos")), QDate(2026, 9, 7));
    EXPECT_TRUE(start->hasFocus()) << "the field is there to be put right";

    // Dots, slashes and bare digits are all read, and the year may have two digits: 27 becomes
    // 2027, while 60 and 99 become 1960 and 1999. 29022028 passes because 2028 is a leap year. The
    // order of the rows counts: the last value of each setting, 3/9/2026 for kordatum, is what the
    // file and the letter are checked for further down.
    const struct {
        const char* setting;
        const char* typed;
        QDate read;
    } cases[] = {
        {"kordatpocos", "1.9.2026", QDate(2026, 9, 1)}, {"kordatpreos", "31.8.27", QDate(2027, 8, 31)},
        {"kordatum", "020926", QDate(2026, 9, 2)},      {"kordatum", "31/12/99", QDate(1999, 12, 31)},
        {"kordatum", "5.3.60", QDate(1960, 3, 5)},      {"kordatum", "29022028", QDate(2028, 2, 29)},
        {"kordatum", "3/9/2026", QDate(2026, 9, 3)},
    };
    for (const auto& c : cases) {
        f.ui().clear();
        app::DateField* field = screen.dateField(QString::fromLatin1(c.setting));
        retype(field, QString::fromLatin1(c.typed));
        leave(field);
        EXPECT_TRUE(f.ui().messages().isEmpty()) << c.typed;
        EXPECT_EQ(f.app().settings.date(QString::fromLatin1(c.setting)), c.read) << c.typed;
        // The field is rewritten in one form after reading, so 31.8.27 shows as 31/08/2027.
        EXPECT_EQ(field->text(), app::formatDate(c.read)) << c.typed << ": shown as stored";
    }

    // A date typed and confirmed at once, without leaving its field first.
    f.ui().clear();
    retype(screen.dateField(QStringLiteral("kordatpreos")), QStringLiteral("31022027"));
    // click() leaves the focus in the date field, unlike a real press of the mouse, so the button
    // itself has to see to it that the pending date is read. The single message checked next shows
    // that it is refused once and not a second time.
    screen.button(QStringLiteral("snimi datoteku"))->click();
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Neispravan datum: 31022027")});
    EXPECT_FALSE(QFileInfo::exists(f.path(oibSchool + QStringLiteral("_t5.txt")))) << "the confirm stops";

    clickRadio(&screen, QStringLiteral("desktop"));
    // The refused end date has gone back to 31 August 2027, so the same button now saves, and the
    // line checked below carries that date.
    QTest::mouseClick(screen.button(QStringLiteral("snimi datoteku")), Qt::LeftButton);
    QTest::mouseClick(screen.button(QStringLiteral("popratni dopis")), Qt::LeftButton);
    const QString file =
        app::cp1250::decode(testing_support::readFile(f.path(oibSchool + QStringLiteral("_t5.txt"))));
    EXPECT_TRUE(file.startsWith(txt("Babić:Ana:05.03.2008:12345678903:01.09.2026:31.08.2027\r\n")))
        << file.toStdString();
    const QString letter =
        app::cp1250::decode(testing_support::readFile(f.path(QStringLiteral("popratni_dopis.html"))));
    // The letter writes the same dates with slashes that the file writes with dots.
    EXPECT_TRUE(letter.contains(QStringLiteral("<b>01/09/2026</b>")));
    EXPECT_TRUE(letter.contains(QStringLiteral("<b>31/08/2027</b>")));
    EXPECT_TRUE(letter.contains(QStringLiteral("Rijeka, 03/09/2026.")));

    // Half a date typed, then the screen left with Esc: nothing read, nothing said.
    f.ui().clear();
    // Esc closes the screen while the field still has the focus; the four digits must not be read
    // on the way out, or a refusal would appear on a closing screen.
    retype(start, QStringLiteral("3102"));
    QTest::keyClick(start, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordatpocos")), QDate(2026, 9, 1));
}

// The form screen moves on by itself when a field is full; an impossible end date is refused there
// too.
TEST_F(Screens, Kt1RefusesADateThatDoesNotExistAsItsFieldIsLeft)
{
    FormScreen screen(f.app(), app::Half::First);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QLineEdit* end = screen.field(QStringLiteral("kordpro"));
    retype(end, QStringLiteral("31/02/2027"));  // full: the cursor moves on, and the date is read
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Neispravan datum: 31/02/2027")});
    // No end date was stored before, so going back to the old value means an empty field and a
    // setting without a valid date.
    EXPECT_EQ(end->text(), QString());
    EXPECT_FALSE(f.app().settings.date(QStringLiteral("kordpro")).isValid());
    // The full field had already passed the cursor on, so the refusal has to bring it back.
    EXPECT_TRUE(end->hasFocus());

    f.ui().clear();
    // Seven characters do not fill the field, so the cursor stays and the date is read only when
    // Tab leaves it.
    retype(end, QStringLiteral("30.6.27"));
    leave(end);
    EXPECT_TRUE(f.ui().messages().isEmpty());
    EXPECT_EQ(end->text(), QStringLiteral("30/06/2027"));
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordpro")), QDate(2027, 6, 30));
    EXPECT_EQ(registration::FormContent::of(f.app()).end, QDate(2027, 6, 30)) << "what the form prints";
}

// "snimi datoteku" with a colon in a marked pupil's name: one refusal naming the pupil, before the
// OIB warning, and no file, no copy, no "Gotovo".
TEST_F(Screens, KcovRefusesAFileWhoseNameHoldsAColon)
{
    // The colon parts the columns of the file, so a surname holding one would shift every column
    // after it.
    reg().replace(school.ana, {{QStringLiteral("prezcov"), txt("Babić:Horvat")}});
    RegistrationScreen screen(f.app(), app::Half::First, 4);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.pages()->setCurrentIndex(1);
    clickRadio(&screen, QStringLiteral("desktop"));
    QTest::mouseClick(screen.button(QStringLiteral("snimi datoteku")), Qt::LeftButton);
    const QStringList told = f.ui().messages();
    // Exactly one message: the refusal comes before the warning about Ivo's OIB, which would
    // otherwise be the first.
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].contains(txt("Ana Babić:Horvat (12345678903): prezime"))) << told[0].toStdString();
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Stop);
    EXPECT_FALSE(QFileInfo::exists(f.path(oibSchool + QStringLiteral("_t5.txt"))));
    EXPECT_FALSE(QFileInfo::exists(fileIn(f.os().desktop)));
}

TEST_F(Screens, EachCopyTargetOfTheFile)
{
    RegistrationScreen screen(f.app(), app::Half::First, 4);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.pages()->setCurrentIndex(1);
    // Each save starts with no messages, so a "Gotovo" from the target before cannot pass for one
    // of this save.
    const auto save = [&](const QString& target) {
        f.ui().clear();
        clickRadio(&screen, target);
        QTest::mouseClick(screen.button(QStringLiteral("snimi datoteku")), Qt::LeftButton);
    };

    save(QStringLiteral("C:\\"));
    EXPECT_TRUE(QFileInfo::exists(fileIn(f.os().home)));

    const QString chosen = QDir(elsewhere.path()).filePath(QStringLiteral("izbor"));
    QDir().mkpath(chosen);
    // One answer serves one chooser. The save after this one finds none left, which is how the
    // cancelled case further down comes about.
    f.ui().answer(chosen);
    save(QStringLiteral("..."));
    EXPECT_TRUE(QFileInfo::exists(fileIn(chosen)));
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("Gotovo"));

    save(QStringLiteral("..."));  // the chooser cancelled: nothing was saved, so no "Gotovo" either
    // mid(1) steps over the first message, the OIB warning that comes before a save in this
    // school.
    EXPECT_EQ(f.ui().messages().mid(1), QStringList{QStringLiteral("datoteka NIJE snimljena.")});

    f.os().programsOnPath.clear();  // no disc-burning program: it says so, and no "Gotovo"
    save(QStringLiteral("CD/DVD"));
    EXPECT_FALSE(f.ui().messages().contains(QStringLiteral("Gotovo")))
        << f.ui().messages().join(u'|').toStdString();

    f.os().programsOnPath = {QStringLiteral("xfburn")};
    save(QStringLiteral("CD/DVD"));
    // back() on an empty list of calls is undefined, so the test stops here if no program was
    // started.
    ASSERT_FALSE(f.os().calls.empty());
    EXPECT_EQ(f.os().calls.back().program, QStringLiteral("/usr/bin/xfburn"));
    // The burning program is given the file in the working folder, not a copy.
    EXPECT_EQ(f.os().calls.back().arguments.last(), f.path(oibSchool + QStringLiteral("_t5.txt")));

    // An OIB that would lead out of the working folder: refused, nothing written, no "Gotovo".
    f.app().settings.set(QStringLiteral("koroib"), QStringLiteral("../../x"));
    // The OIB becomes part of the file name, so one with path separators would put the file two
    // folders up; the refusal stands alone, with no OIB warning and no "Gotovo".
    save(QStringLiteral("desktop"));
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].contains(QStringLiteral("ne mogu stajati u imenu datoteke")));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Stop);
    EXPECT_FALSE(QFileInfo::exists(QDir(f.dir()).filePath(QStringLiteral("../../x_t5.txt"))));
}

TEST_F(Screens, Kt1FromThePupilListPrintsTheMarkedPupilsOnThePrinterChosen)
{
    const QString pdf = QDir(elsewhere.path()).filePath(QStringLiteral("pisac.pdf"));
    // The printer dialog takes this path as its answer, and the forms are printed into that PDF.
    f.ui().answer(pdf);
    pupils::PupilList list(f.app(), app::Half::First, registration::pupilListLinks());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    WhenModal kt1(QStringLiteral("kt1"), [&](QDialog* d) {
        auto* screen = static_cast<FormScreen*>(d);
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("Tiskanica 5"));
        // The click on this box is what sets the flag kor13a2 checked below.
        QTest::mouseClick(screen->box(2), Qt::LeftButton);
        retype(screen->field(QStringLiteral("kordpro")), QStringLiteral("30062027"));
        QLineEdit* second = screen->field(QStringLiteral("kordpo1"));
        second->setFocus();
        second->selectAll();
        QTest::keyClick(second, Qt::Key_Delete);  // an emptied date is an empty setting
        retype(screen->field(QStringLiteral("kordattp")),
               QStringLiteral("15.1.27"));  // over the day of the start
        // This button closes the screen as well, so no Esc is needed to let the click on the list
        // return.
        QTest::mouseClick(screen->button(QStringLiteral("piši")), Qt::LeftButton);
    });
    click(&list, QStringLiteral("tiskanica 5"));
    ASSERT_TRUE(kt1.ran());
    EXPECT_TRUE(f.app().settings.flag(QStringLiteral("kor13a2")));
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordpro")), QDate(2027, 6, 30));
    EXPECT_FALSE(f.app().settings.date(QStringLiteral("kordpo1")).isValid());
    EXPECT_EQ(f.app().settings.date(QStringLiteral("kordattp")), QDate(2027, 1, 15));
    // One page for each marked pupil: Ana, Ivo, Mia and Tea.
    EXPECT_EQ(pdfPageCount(pdf), 4);
}

TEST_F(Screens, CancellingThePrinterDialogLeavesMarksAndFilterAsTheyWere)
{
    const auto onlyWorking = [](const store::Row& r) { return r.flag(QStringLiteral("statuscov")); };
    // The filter hides Mia, who is inactive but marked, so both a lost filter and a lost mark
    // would show afterwards.
    reg().setFilter(QStringLiteral("statuscov"), onlyWorking);
    reg().go(school.ivo);
    FormScreen screen(f.app(), app::Half::First);
    screen.show();
    QTest::mouseClick(screen.button(QStringLiteral("piši")), Qt::LeftButton);  // no answer: cancelled
    // Proves that the dialog was really asked; had it not been, unchanged marks would say nothing.
    ASSERT_NE(f.ui().last(QStringLiteral("printer")), nullptr);
    EXPECT_EQ(reg().filterText(), QStringLiteral("statuscov"));
    // The text of the filter could survive while the filter no longer works, so the test also asks
    // whether Mia is still hidden.
    EXPECT_FALSE(reg().isVisible(school.mia));
    EXPECT_EQ(reg().recno(), school.ivo);
    std::vector<bool> marks;
    for (int r : {school.ana, school.ivo, school.mia, school.luka, school.tea})
        marks.push_back(reg().row(r).flag(QStringLiteral("selekt")));
    EXPECT_EQ(marks, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_FALSE(screen.isVisible()) << "piši closes the screen";
}

TEST_F(Screens, WithNoPupilMarkedTheFormPrintsTheCurrentOneWhoStaysMarked)
{
    // The empty condition matches every row, so no mark is left.
    reg().replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    reg().go(school.luka);
    const QString pdf = QDir(elsewhere.path()).filePath(QStringLiteral("jedan.pdf"));
    f.ui().answer(pdf);
    EXPECT_TRUE(registration::printRegistrationForms(f.app(), app::Half::First));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_TRUE(reg().row(school.luka).flag(QStringLiteral("selekt")));

    // Marked pupils that the filter hides: the current one is marked too, so the list shows one.
    reg().replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    // Mia is the only one marked and the filter hides her. For printing this is the same as no
    // mark at all, so Ana, the current pupil, is marked.
    reg().replace(school.mia, {{QStringLiteral("selekt"), true}});
    reg().setFilter(QStringLiteral("statuscov"),
                    [](const store::Row& r) { return r.flag(QStringLiteral("statuscov")); });
    reg().go(school.ana);
    // The queued answer was used up by the first print, so this one is cancelled and returns
    // false. Ana's mark stays all the same.
    EXPECT_FALSE(registration::printRegistrationForms(f.app(), app::Half::First));  // cancelled
    EXPECT_TRUE(reg().row(school.ana).flag(QStringLiteral("selekt")));
}

TEST_F(Screens, FieldAdvanceStartsWithKt1AndHoldsOnOtherScreens)
{
    FormScreen screen(f.app(), app::Half::First);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    EXPECT_TRUE(app::fieldAdvanceOn());
    QLineEdit* start = screen.field(QStringLiteral("kordpo"));
    // Eight digits fill the field, and no Tab is sent: the cursor has to move by itself.
    retype(start, QStringLiteral("02092026"));
    EXPECT_FALSE(start->hasFocus()) << "the full field gave the cursor to the next";
    EXPECT_EQ(QApplication::focusWidget(), screen.field(QStringLiteral("kordpro")));
    screen.close();

    // The switch is the program's and not the form screen's, so it still works here after that
    // screen has closed.
    RegistrationScreen kcov(f.app(), app::Half::First, 1);
    kcov.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&kcov));
    kcov.pages()->setCurrentIndex(1);
    QLineEdit* first = kcov.dateField(QStringLiteral("kordatpocos"));
    retype(first, QStringLiteral("03092026"));
    EXPECT_EQ(QApplication::focusWidget(), kcov.dateField(QStringLiteral("kordatpreos")));
}

}  // namespace
