// The settings screen as a user meets it: fields bound to their settings, "X" saving, the close
// box not saving, the password change and the colour page.

#include <gtest/gtest.h>

#include "testfolder.h"
#include "typing.h"

#include "app/amountfield.h"
#include "app/environment.h"
#include "computation/basis.h"
#include "computation/yearlyreport.h"
#include "settings/colours.h"
#include "settings/password.h"
#include "settings/settingsscreen.h"
#include "shell/mainmenu.h"
#include "shell/screens.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

using settings::SettingsScreen;
using testing_support::retype;
using testing_support::TestFolder;
using testing_support::type;

namespace {

// Drives the settings screen through real key presses and mouse clicks and compares three places:
// the widgets, the settings in memory and the files. A test calls open(), finds widgets by object
// name, edits them, and then leaves with "X", Esc or the close box. Calling f.restart() afterwards
// discards what lived only in memory, so whatever is read next came from the files. Questions and
// messages go through f.ui(), where an answer has to be queued before the click that asks for it.
struct SettingsScreenTest : ::testing::Test {
    TestFolder f;
    // Declared after the folder so that it is destroyed first, while the program it was built on
    // still exists.
    std::unique_ptr<SettingsScreen> screen;

    void SetUp() override
    {
        f.start();
        f.ui().clear();  // the first start's reports of missing files
    }

    // Replaces an earlier screen, so widget pointers fetched before a second call are dangling.
    // The new screen is built before the old one is deleted.
    SettingsScreen& open()
    {
        screen = std::make_unique<SettingsScreen>(f.app());
        screen->show();
        return *screen;
    }
    // Uses EXPECT because ASSERT returns without a value, which a function returning a pointer
    // can't do. A missing widget is reported by name and null goes back to the caller.
    template <typename T = QLineEdit>
    T* field(const QString& name)
    {
        T* w = screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Each page's object name equals its caption, so one string serves both to find the page and
    // to read as its tab. Call it after open().
    void showPage(const QString& caption)
    {
        screen->pages()->setCurrentWidget(screen->findChild<QWidget*>(caption));
        QCoreApplication::processEvents();  // the page's layout
    }
    void click(const QString& objectName)
    {
        QTest::mouseClick(field<QPushButton>(objectName), Qt::LeftButton);
    }
    // Clicks an option on its round mark: only the mark and its caption take the click.
    void option(const QString& objectName)
    {
        auto* radio = field<QRadioButton>(objectName);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    // Reads the value in memory; only after f.restart() does it tell what was saved.
    QString setting(const QString& name) { return f.app().settings.text(name); }
};

TEST_F(SettingsScreenTest, OpensFromTheMainMenuOnItsFirstPageWithTheEightPagesInOrder)
{
    const shell::Screens screens = shell::programScreens();
    shell::MainMenu menu(f.app(), screens, nullptr);
    menu.show();
    QStringList captions;
    QString title, tip;
    int page = -1;
    // Has to be registered before the menu button is clicked, because that click blocks until the
    // settings screen closes.
    testing_support::onNextModal([&](QWidget* modal) {
        auto* s = qobject_cast<SettingsScreen*>(modal);
        ASSERT_NE(s, nullptr);
        // The facts are copied to locals of the test, since the screen may be gone when the click
        // returns and the expectations run.
        title = s->windowTitle();
        page = s->pages()->currentIndex();
        for (int i = 0; i < s->pages()->count(); ++i)
            captions << s->pages()->tabText(i);
        auto* x = s->findChild<QPushButton*>(QStringLiteral("kraj"));
        tip = x->toolTip();
        // Moves to another page, "lozinka", before the click, so the test also shows that "X" can
        // be used away from the first page.
        s->pages()->setCurrentIndex(5);
        QTest::mouseClick(x, Qt::LeftButton);
    });
    QTest::mouseClick(menu.button(QStringLiteral("postavke")), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("postavke"));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("ustanova"), QStringLiteral("ministarstvo"), QStringLiteral("veze"),
                           QStringLiteral("zaštita podataka"), QStringLiteral("alati"),
                           QStringLiteral("lozinka"), QStringLiteral("razredi"), QStringLiteral("boje")}));
    EXPECT_EQ(tip, QStringLiteral("Kraj"));
}

TEST_F(SettingsScreenTest, SchoolDataTypedAndClosedWithXAreThereAfterARestart)
{
    open();
    retype(field(QStringLiteral("korime1")), QStringLiteral("Srednja škola Žrnovo"));
    type(field(QStringLiteral("korime2a")), QStringLiteral("Put Čikata 7"));
    type(field(QStringLiteral("koroib")), QStringLiteral("12345678903"));
    EXPECT_EQ(setting(QStringLiteral("korime1")), QStringLiteral("Srednja škola Žrnovo"))
        << "an edit changes the setting at once";
    click(QStringLiteral("kraj"));
    EXPECT_FALSE(screen->isVisible());

    // Drops the values in memory, so the next three checks read what "X" wrote.
    f.restart();
    EXPECT_EQ(setting(QStringLiteral("korime1")), QStringLiteral("Srednja škola Žrnovo"));
    EXPECT_EQ(setting(QStringLiteral("korime2a")), QStringLiteral("Put Čikata 7"));
    EXPECT_EQ(setting(QStringLiteral("koroib")), QStringLiteral("12345678903"));
    // A new screen must fill its fields from the stored settings, the opposite direction to the
    // typing above.
    open();
    EXPECT_EQ(field(QStringLiteral("korime1"))->text(), QStringLiteral("Srednja škola Žrnovo"));
    EXPECT_EQ(field(QStringLiteral("korime2a"))->text(), QStringLiteral("Put Čikata 7"));
    EXPECT_EQ(field(QStringLiteral("koroib"))->text(), QStringLiteral("12345678903"));
}

// The second field of the address, typed as schools type it (post code and place), shows all of
// it: the text fits inside the field's frame without scrolling.
TEST_F(SettingsScreenTest, TheAddressShowsThePostCodeAndPlaceWhole)
{
    open();
    QLineEdit* place = field(QStringLiteral("korime2b"));
    type(place, QStringLiteral("51000 Rijeka"));
    // Lets the layout settle, since the width measured below is the one the layout gives the
    // field.
    QCoreApplication::processEvents();
    QStyleOptionFrame option;
    // Fills the option from the widget's general state, because QLineEdit's own initStyleOption()
    // is protected and can't be called from here.
    option.initFrom(place);
    const QRect inside = place->style()->subElementRect(QStyle::SE_LineEditContents, &option, place);
    // The 4 is spare room in pixels on top of the text's own width.
    EXPECT_GE(inside.width(), place->fontMetrics().horizontalAdvance(place->text()) + 4)
        << "the field is " << place->width() << " pixels wide";
}

TEST_F(SettingsScreenTest, EscSavesLikeX)
{
    open();
    type(field(QStringLiteral("kormjesto")), QStringLiteral("Rab"));
    // Sent to the field being edited, so the test fails if the field keeps the key to itself
    // instead of letting the screen close.
    QTest::keyClick(field(QStringLiteral("kormjesto")), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    f.restart();
    EXPECT_EQ(setting(QStringLiteral("kormjesto")), QStringLiteral("Rab"));
}

TEST_F(SettingsScreenTest, TheCloseBoxSavesNothingTheEditsLiveUntilTheProgramEnds)
{
    open();
    type(field(QStringLiteral("korime1")), QStringLiteral("Prva"));
    // Saves "Prva" first, which gives the restart below an older value to fall back to.
    click(QStringLiteral("kraj"));

    open();
    retype(field(QStringLiteral("korime1")), QStringLiteral("Druga"));
    type(field(QStringLiteral("koroib")), QStringLiteral("999"));
    screen->close();  // the window's close box
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(setting(QStringLiteral("korime1")), QStringLiteral("Druga")) << "kept in memory";

    f.restart();
    EXPECT_EQ(setting(QStringLiteral("korime1")), QStringLiteral("Prva"));
    // This field was filled only in the second, unsaved round, so nothing is stored for it.
    EXPECT_EQ(setting(QStringLiteral("koroib")), QString());
}

TEST_F(SettingsScreenTest, FieldLimitsAndOptionGroups)
{
    open();
    const std::pair<const char*, int> limits[] = {
        {"korime1", 240},  {"korime2a", 240}, {"korsgrop", 4}, {"korrkdp", 5},
        {"korprilog2", 4}, {"korpwd1", 10},   {"korpwd2", 10}, {"korpwd3", 10},
    };
    // Compares the widget's own limit; the typing below then shows the limit reaching the setting.
    for (const auto& [name, max] : limits)
        EXPECT_EQ(field(QString::fromLatin1(name))->maxLength(), max) << name;
    // Seven digits go into a field of five: "1234567" is cut to "12345".
    type(field(QStringLiteral("korrkdp")), QStringLiteral("1234567"));
    EXPECT_EQ(setting(QStringLiteral("korrkdp")), QStringLiteral("12345"));

    EXPECT_TRUE(field<QRadioButton>(QStringLiteral("korimpr_1"))->isChecked());
    // The number after the underscore is the value the group stores: korimpr_2 sets korimpr to 2,
    // as korbrowser_5 sets 5 below.
    option(QStringLiteral("korimpr_2"));
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korimpr")), 2);
    // The option lies on another page, and option() works out its click point from the button's
    // height, so the page must be shown and laid out first.
    showPage(QStringLiteral("alati"));
    option(QStringLiteral("korbrowser_5"));
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korbrowser")), 5);
}

TEST_F(SettingsScreenTest, TheAmountShowsItsCommaAndPointsAndTakesATypedAmount)
{
    open();
    auto* amount = field<app::AmountField>(QStringLiteral("korosnovica2"));
    EXPECT_EQ(amount->text(), QStringLiteral("3.321,96"));
    amount->selectAll();
    type(amount, QStringLiteral("4567,8"));
    // Checked before Enter: the setting follows the keystrokes, while the text gets its points and
    // two decimals only at Enter.
    EXPECT_DOUBLE_EQ(f.app().settings.number(QStringLiteral("korosnovica2")), 4567.8);
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(amount->text(), QStringLiteral("4.567,80"));

    amount->selectAll();
    type(amount, QStringLiteral("123456789"));
    // Only the upper bound is asserted, not which digits of the too long entry survive.
    EXPECT_LE(f.app().settings.number(QStringLiteral("korosnovica2")), 9999999.99) << "at most 9.999.999,99";
}

TEST_F(SettingsScreenTest, AnAmountIsTakenAsACroatianUserTypesItAndShownBackAsUnderstood)
{
    // The cases fix how a lone point is read: before three digits it groups thousands ("3.321" is
    // 3321), before two it is the decimal sign ("3321.15" is 3321,15). Once a point has been used
    // for grouping, only a comma can start the decimals, so "3.321.15" is refused. A refused entry
    // falls back to the last accepted amount.
    struct Case {
        const char* typed;
        const char* shown;    // after Enter
        double value;         // the setting then
        const char* message;  // the refusal, empty when taken
    };
    // Each case starts from 3.321,96.
    const Case cases[] = {
        {"3321,15", "3.321,15", 3321.15, ""},
        {"3.321,15", "3.321,15", 3321.15, ""},
        {"3321.15", "3.321,15", 3321.15, ""},
        {"3 321,15", "3.321,15", 3321.15, ""},
        {"3321", "3.321,00", 3321.00, ""},
        {"3.321", "3.321,00", 3321.00, ""},
        {"3321,5", "3.321,50", 3321.50, ""},
        {"3.32.1", "3.321,96", 3321.96, "Neispravan iznos: 3.32.1"},
        {"3.321.15", "3.321,96", 3321.96, "Neispravan iznos: 3.321.15"},
        {"tri tisuće", "3.321,96", 3321.96, "Neispravan iznos: tri tisuće"},
        {"12345678", "3.321,96", 3321.96, "Iznos 12345678 nije između 0,00 i 9.999.999,99."},
    };
    open();
    auto* amount = field<app::AmountField>(QStringLiteral("korosnovica2"));
    for (const Case& c : cases) {
        // Enters the starting amount afresh, so a refusal must bring back 3.321,96 and not the
        // result of the case before.
        retype(amount, QStringLiteral("3321,96"));
        QTest::keyClick(amount, Qt::Key_Return);
        // Clears after the reset, so only messages about the case itself are counted.
        f.ui().clear();
        retype(amount, QString::fromUtf8(c.typed));
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(f.app().settings.number(QStringLiteral("korosnovica2")), c.value) << c.typed;
        // An empty message text means that no message at all is expected; otherwise exactly one
        // is, with this wording.
        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
        EXPECT_EQ(f.ui().messages(), expected) << c.typed;
    }

    // Left with Tab instead of Enter: the same reading.
    f.ui().clear();
    // Focus changes are delivered only in an active window, and leaving the field with Tab is what
    // makes it read the amount here.
    QApplication::setActiveWindow(screen.get());
    amount->setFocus();
    retype(amount, QStringLiteral("4567.8"));
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(amount->text(), QStringLiteral("4.567,80"));
    EXPECT_DOUBLE_EQ(f.app().settings.number(QStringLiteral("korosnovica2")), 4567.8);
}

TEST_F(SettingsScreenTest, TheYearlyBasesFollowAnAmountTypedWithAPoint)
{
    // The pupil's number "1" is the one the promet row below carries in scov, which ties the 10
    // and 4 days to this pupil.
    f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"));
    f.table(QStringLiteral("promet"))
        .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                 {QStringLiteral("scov"), QStringLiteral("1")},
                 {QStringLiteral("dana1"), 10},
                 {QStringLiteral("dana2"), 4}});
    open();
    auto* amount = field<app::AmountField>(QStringLiteral("korosnovica2"));
    amount->setFocus();
    retype(amount, QStringLiteral("3321.15"));
    // No Enter before the click: the amount typed with a point must be taken over when the screen
    // closes.
    click(QStringLiteral("kraj"));  // the screen closed with "X"
    EXPECT_TRUE(f.ui().messages().isEmpty());

    const computation::YearlyComputation year = computation::computeYear(f.app());
    // Amounts are whole hundredths: 3321,15 / 31 is 107,133..., kept as 10713. The second month
    // gives 118,6125, kept as 11861.
    EXPECT_EQ(year.dailyBasis[0], 10713) << "3.321,15 / 31 = 107,13";
    EXPECT_EQ(year.dailyBasis[1], 11861) << "3.321,15 / 28 = 118,61";
    ASSERT_EQ(year.pupils.size(), 1u);
    // Ten days at the rounded daily basis: 10 * 10713. Multiplying before rounding would give a
    // different sum.
    EXPECT_EQ(year.pupils[0].bases[0], 107130);
    // Adds the four days of dana2 at the second daily basis: 107130 + 47444 = 154574.
    EXPECT_EQ(year.pupils[0].yearlyBasis, 107130 + 4 * 11861);
    // The report function returns the path of the page it wrote. The phrase searched for is plain
    // ASCII, so reading the bytes as Latin-1 finds it.
    const QString page =
        QString::fromLatin1(testing_support::readFile(computation::writeYearlyReport(f.app())));
    EXPECT_TRUE(page.contains(QStringLiteral("osnovica po danu (3.321,15")))
        << "the page names the basis as typed";
}

TEST_F(SettingsScreenTest, BrowseReplacesAPathAndCancellingChangesNothing)
{
    open();
    showPage(QStringLiteral("alati"));
    // Queued before the click, because the chooser is answered while the click is being handled.
    f.ui().answer(QStringLiteral("/opt/office/writer"));
    click(QStringLiteral("korputtp_browse"));
    // The path is kept as the system writes it (backslashes on Windows).
    const QString chosen = QDir::toNativeSeparators(QStringLiteral("/opt/office/writer"));
    EXPECT_EQ(setting(QStringLiteral("korputtp")), chosen);
    EXPECT_EQ(field(QStringLiteral("korputtp"))->text(), chosen);
    EXPECT_EQ(f.ui().last(QStringLiteral("openFile"))->kind, QStringLiteral("openFile"));

    const QString before = setting(QStringLiteral("korputkmeleon"));
    // The single queued answer was used up by the first chooser, so this one gets none.
    click(QStringLiteral("korputkmeleon_browse"));  // no answer: the chooser is cancelled
    EXPECT_EQ(setting(QStringLiteral("korputkmeleon")), before);
    EXPECT_EQ(field(QStringLiteral("korputkmeleon"))->text(), before);
}

// --- the password

struct PasswordTest : SettingsScreenTest {
    // Needs an open screen. The messages are cleared after the typing and right before the click,
    // so lastMessage() can only show the outcome of this attempt.
    void change(const QString& old, const QString& fresh, const QString& again)
    {
        showPage(QStringLiteral("lozinka"));
        retype(field(QStringLiteral("korpwd1")), old);
        retype(field(QStringLiteral("korpwd2")), fresh);
        retype(field(QStringLiteral("korpwd3")), again);
        f.ui().clear();
        click(QStringLiteral("changePassword"));
    }
    // Takes the first message since the last clear; value(0) gives an empty string when there was
    // none, so a silent attempt fails the comparison instead of crashing.
    QString lastMessage() { return f.ui().messages().value(0); }

    // Every file of the working folder, the database and the settings files included.
    QStringList filesHolding(const QString& text)
    {
        QStringList found;
        // Hidden files and subfolders are included, so a password written to an unexpected place
        // is found too.
        QDirIterator it(f.dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = testing_support::readFile(path);
            // Looks for the text as typed and also with case ignored, because a password compared
            // without regard to case could have been stored in capitals or small letters.
            if (bytes.contains(text.toUtf8()) || bytes.toLower().contains(text.toLower().toUtf8()))
                found << path;
        }
        return found;
    }
};

TEST_F(PasswordTest, ChangesTheCaseOfTheOldPasswordDoesNotMatterTheNewEntriesMustAgreeExactly)
{
    open();
    EXPECT_EQ(field(QStringLiteral("korpwd1"))->echoMode(), QLineEdit::Password);

    // No password is set yet, so the empty old password is the right one.
    change(QString(), QStringLiteral("Kvarner77"), QStringLiteral("Kvarner77"));
    EXPECT_EQ(lastMessage(), QStringLiteral("lozinka promijenjena"));
    EXPECT_TRUE(f.app().settings.checkProgramPassword(QStringLiteral("KVARNER77")));

    change(QStringLiteral("kvarner"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(lastMessage(), QStringLiteral("pogrešna lozinka"));

    // The two new entries differ only in the case of the first letter. That is enough to refuse
    // them, although the old password is matched without regard to case.
    change(QStringLiteral("kvarner77"), QStringLiteral("Lozinka55"), QStringLiteral("lozinka55"));
    EXPECT_EQ(lastMessage(), QStringLiteral("nova lozinka i nova lozinka (opet) nisu jednake"));
    EXPECT_TRUE(f.app().settings.checkProgramPassword(QStringLiteral("kvarner77"))) << "unchanged";

    change(QStringLiteral("kvarner77"), QStringLiteral("Lozinka55"), QStringLiteral("Lozinka55"));
    EXPECT_EQ(lastMessage(), QStringLiteral("lozinka promijenjena"));
    // One question after four attempts, because change() clears the record each time; this is the
    // last attempt's message.
    EXPECT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.ui().asked[0].title, QString());
    EXPECT_EQ(f.ui().asked[0].icon, app::Icon::None);

    // The change saved the settings at once: a restart (without "X") knows the new password.
    screen->close();
    f.restart();
    EXPECT_TRUE(f.app().settings.checkProgramPassword(QStringLiteral("LOZINKA55")));
    EXPECT_FALSE(f.app().settings.checkProgramPassword(QStringLiteral("kvarner77")));
    EXPECT_EQ(filesHolding(QStringLiteral("Lozinka55")), QStringList());
    EXPECT_EQ(filesHolding(QStringLiteral("Kvarner77")), QStringList());
}

TEST_F(PasswordTest, ThePasswordTextReachesNoFileAfterXEither)
{
    open();
    change(QString(), QStringLiteral("Tajnica9"), QStringLiteral("Tajnica9"));
    ASSERT_EQ(lastMessage(), QStringLiteral("lozinka promijenjena"));
    click(QStringLiteral("kraj"));  // the entry fields still hold the texts in memory
    // Writes the settings listing as well, so that it is among the files searched.
    f.app().settings.writeListing(f.path(app::listingFile()));
    EXPECT_EQ(filesHolding(QStringLiteral("Tajnica9")), QStringList());
}

TEST_F(PasswordTest, UpperCaseStoredLowerCaseTypedAndTheReverse)
{
    f.app().settings.setProgramPassword(QStringLiteral("abc"));
    open();
    change(QStringLiteral("ABC"), QStringLiteral("def"), QStringLiteral("def"));
    EXPECT_EQ(lastMessage(), QStringLiteral("lozinka promijenjena"));
    // The old password matches despite its outer spaces and mixed case: "  DeF " counts as "def".
    change(QStringLiteral("  DeF "), QString(), QString());
    EXPECT_EQ(lastMessage(), QStringLiteral("lozinka promijenjena"));
    EXPECT_FALSE(f.app().settings.hasProgramPassword()) << "an empty new password clears it";
}

TEST_F(PasswordTest, ANewPasswordOfMoreThanTenCharactersIsRefused)
{
    // The fields take ten characters; a longer text can only come from elsewhere.
    f.app().settings.set(QStringLiteral("korpwd2"), QStringLiteral("12345678901"));
    f.app().settings.set(QStringLiteral("korpwd3"), QStringLiteral("12345678901"));
    f.ui().clear();
    // Called directly, without a screen: the function takes the entries from the settings, so
    // eleven characters get past the fields' limit of ten.
    EXPECT_FALSE(settings::changeProgramPassword(f.app()));
    EXPECT_EQ(lastMessage(), QStringLiteral("nova lozinka može biti sastavljena od najviše deset znakova"));
    EXPECT_FALSE(f.app().settings.hasProgramPassword());
}

// --- the colours

TEST_F(SettingsScreenTest, AThemeIsWrittenToTheColoursFileAtOnce)
{
    open();
    showPage(QStringLiteral("boje"));
    const QByteArray before = testing_support::readFile(f.path(app::coloursFile()));
    click(QStringLiteral("rosie"));
    EXPECT_NE(testing_support::readFile(f.path(app::coloursFile())), before);
    // A separate settings object filled from the file, so the checks below see what was written
    // and not what the program holds in memory.
    app::Settings stored;
    stored.loadColours(f.path(app::coloursFile()));
    // A colour is stored as red + 256 * green + 65536 * blue, here 242 + 19712 + 8847360 =
    // 8867314.
    EXPECT_EQ(stored.number(QStringLiteral("boja1")), 242 + 256 * 77 + 65536 * 135);
    EXPECT_EQ(stored.number(QStringLiteral("boja2")), 255 + 256 * 51 + 65536 * 51);
    EXPECT_EQ(stored.number(QStringLiteral("boja3")), 255 + 256 * 128 + 65536 * 147);
    EXPECT_EQ(stored.number(QStringLiteral("boja4")), 220 + 256 * 163 + 65536 * 179);
    EXPECT_TRUE(
        field<QPushButton>(QStringLiteral("boja1"))->styleSheet().contains(QColor(242, 77, 135).name()));

    click(QStringLiteral("veggie"));
    // Loads the file again into the same object, because the first load knows nothing of the
    // second theme.
    stored.loadColours(f.path(app::coloursFile()));
    EXPECT_EQ(stored.number(QStringLiteral("boja1")), 8437760);
    EXPECT_EQ(stored.number(QStringLiteral("boja4")), 11730943);
}

TEST_F(SettingsScreenTest, ASwatchTakesTheChosenColourAndCancellingLeavesEverything)
{
    open();
    showPage(QStringLiteral("boje"));
    click(QStringLiteral("veggie"));
    // Read after the theme is applied, so the comparison concerns only the cancelled choice.
    const QByteArray before = testing_support::readFile(f.path(app::coloursFile()));

    click(QStringLiteral("boja2"));  // cancelled
    EXPECT_EQ(f.ui().last(QStringLiteral("colour"))->text, QColor(255, 128, 0).name())
        << "preset to the swatch";
    // Still the theme's colour: 255 + 256 * 128 = 33023, the same orange the chooser was preset
    // to.
    EXPECT_EQ(f.app().settings.number(QStringLiteral("boja2")), 33023);
    EXPECT_EQ(testing_support::readFile(f.path(app::coloursFile())), before);

    f.ui().answer(QStringLiteral("#102030"));
    click(QStringLiteral("boja2"));
    // Red is the lowest byte of the number but comes first in the text, so "#102030" becomes 16 +
    // 8192 + 3145728 = 3153936 and not 0x102030.
    EXPECT_EQ(f.app().settings.number(QStringLiteral("boja2")), 0x10 + 256 * 0x20 + 65536 * 0x30);
    app::Settings stored;
    stored.loadColours(f.path(app::coloursFile()));
    EXPECT_EQ(stored.number(QStringLiteral("boja2")), 0x10 + 256 * 0x20 + 65536 * 0x30);
    EXPECT_TRUE(
        field<QPushButton>(QStringLiteral("boja2"))->styleSheet().contains(QStringLiteral("#102030")));
}

TEST_F(SettingsScreenTest, TheBackupTargetShowsOnlyItsOwnFields)
{
    open();
    // isVisible() is false for a widget on a page that isn't shown, so the checks below mean
    // something only after this.
    showPage(QStringLiteral("zaštita podataka"));
    QWidget* folder = field(QStringLiteral("korputazp"));
    QWidget* server = field(QStringLiteral("korftpserverazp"));
    EXPECT_TRUE(folder->isVisible());
    EXPECT_TRUE(server->isVisible());
    // The first choice keeps only the folder field, the second only the server field, and the
    // third hides both; going from 1 to 2 also shows that a hidden field comes back.
    option(QStringLiteral("korazpgroup_1"));
    EXPECT_TRUE(folder->isVisible());
    EXPECT_FALSE(server->isVisible());
    option(QStringLiteral("korazpgroup_2"));
    EXPECT_FALSE(folder->isVisible());
    EXPECT_TRUE(server->isVisible());
    option(QStringLiteral("korazpgroup_3"));
    EXPECT_FALSE(folder->isVisible());
    EXPECT_FALSE(server->isVisible());
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korazpgroup")), 3);
}

}  // namespace
