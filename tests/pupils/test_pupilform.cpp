// The new-pupil and edit screens of both registers, typed into as a user types.
#include <gtest/gtest.h>

#include "damage.h"
#include "pupilscreens.h"

#include "app/environment.h"
#include "pupils/pupilform.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

using namespace pupils_test;
using pupils::FormKind;
using pupils::PupilForm;
using testing_support::TestFolder;

namespace {

// Types into the pupil form as a user would, closes it with OK or X, and reads the registers cov1
// and cov2 to see what was stored. The fixture holds one form at a time: open() and openEdit()
// replace it, and field(), retype() and ok() work on it, so one of the two has to come first.
// Messages to the user are collected by f.ui(), and a test that counts them clears that record
// between its steps. Checks happen at two moments, when a field is left and when OK is pressed,
// and several tests change the data in between to tell the two apart.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString scov = QStringLiteral("scov");

struct PupilFormTest : ::testing::Test {
    TestFolder f;
    // Declared after f, so the form goes first even without TearDown(): it was built on the
    // application that f holds.
    std::unique_ptr<PupilForm> form;

    void SetUp() override
    {
        f.start();
        // Drops whatever the start reported, so the tests can count messages from zero.
        f.ui().clear();
        // The class tests rely on exactly these three, in this order.
        for (const char* c : {"1.A", "2.B", "3.C"})
            f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
    }
    void TearDown() override { form.reset(); }
    // Assigning the new form destroys the former one, so pointers to its fields must be fetched
    // again. The assertion leaves only this helper, not the test that called it. A new pupil has
    // no row yet, hence the default recno of 0.
    void open(app::Half half, FormKind kind, const pupils::PupilEntry& e, int recno = 0)
    {
        form = std::make_unique<PupilForm>(f.app(), half, kind, e, recno);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void openEdit(app::Half half, int recno)
    {
        // The entry and the row number must come from the same register, so both follow from the
        // half.
        open(half, FormKind::Edit, pupils::entryOf(f.table(app::halfYear(half).registerName), recno), recno);
    }
    QLineEdit* field(const char* name) { return form->field(QString::fromLatin1(name)); }
    // Types over what the field holds and leaves it with Enter.
    void retype(const char* name, const QString& text)
    {
        QLineEdit* line = field(name);
        ASSERT_NE(line, nullptr) << name;
        line->setFocus();
        line->selectAll();
        // The old text is deleted separately, so the field is emptied whatever is typed next.
        QTest::keyClick(line, Qt::Key_Delete);
        type(line, text);
        // Enter makes the form treat the field as left, which sets off its checks; a refused value
        // can keep the cursor where it is.
        QTest::keyClick(line, Qt::Key_Return);
    }
    void ok() { click(form.get(), QStringLiteral("OK")); }
    QStringList labels()
    {
        // The search also goes into nested widgets, so a label is found wherever the layout puts
        // it.
        QStringList out;
        for (QLabel* l : form->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
};

TEST_F(PupilFormTest, NewPupilScreenStoresEveryTypedField)
{
    // A pupil is already there, so the test can tell the added row from the one that was current
    // before.
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("2.B"));
    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("2");
    open(app::Half::First, FormKind::New, e);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("novi"));
    // The background comes from the settings, under another key than the one checked for an edit
    // in the second half.
    EXPECT_EQ(form->palette().color(QPalette::Window),
              app::colourOf(f.app().settings.number(QStringLiteral("boja4"))));
    for (const char* label :
         {"šifra:", "ime:", "prezime:", "ime roditelja:", "jmbg:", "OIB:", "datum rođenja:", "spol:",
          "razred:", "grad/općina:", "napomena:", "pošta (broj i naziv):", "ulica i broj:", "naselje:",
          "(popunite samo\nako je različito\nod prebivališta)", "boravak od:", "do:", "naziv"})
        EXPECT_TRUE(labels().contains(QString::fromUtf8(label))) << label;
    // The limits cut off longer typing. The JMBG and OIB typed below have exactly 13 and 11
    // characters, so they just fit.
    EXPECT_EQ(field("jmbgcov")->maxLength(), 13);
    EXPECT_EQ(field("oib")->maxLength(), 11);
    EXPECT_EQ(field("razred")->maxLength(), 10);
    EXPECT_EQ(field("sgrop")->maxLength(), 10);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("spol2"))->isChecked()) << "Ž for a new pupil";
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("statuscov"))->isChecked());

    // Each field as the user types it, in the order of the screen, and the date the register then
    // holds for a date field; a text field holds what was typed.
    const struct {
        const char* name;
        const char* typed;
        // An invalid date marks a text field; the comparison after saving uses this to choose
        // between date() and text().
        QDate stored = {};
    } fields[] = {{"imecov", "Željko"},
                  {"prezcov", "Čačić"},
                  {"roditelj", "Đuro i Mara"},
                  {"jmbgcov", "0101008330001"},
                  {"oib", "12345678903"},
                  {"datrod", "1/1/08", QDate(2008, 1, 1)},
                  {"razred", "3.C"},
                  {"sgrop", "03735"},
                  {"napomenaco", "ponavlja"},
                  {"zip", "51000"},
                  {"a1", "Rijeka"},
                  {"a2", "Krešimirova 3"},
                  {"a6", "Rijeka"},
                  {"zipb", "10000"},
                  {"a1b", "Zagreb"},
                  {"a2b", "Ilica 1"},
                  {"a6b", "Zagreb"},
                  {"borod", "01/09/2026", QDate(2026, 9, 1)},
                  {"bordo", "30/06/2027", QDate(2027, 6, 30)}};
    // The code is not typed here: it came with the entry the form was opened on.
    for (const auto& typed : fields)
        retype(typed.name, QString::fromUtf8(typed.typed));
    // The name was looked up from the code 03735 typed into sgrop, not taken from the address
    // field that also says Rijeka.
    EXPECT_EQ(form->municipalityName()->text(), QStringLiteral("Rijeka"));
    // The click goes near the left edge, where the button's mark is, because the middle of a wide
    // widget can lie beyond its text and miss.
    QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("spol1")), Qt::LeftButton, {},
                      QPoint(8, 8));
    QTest::mouseClick(form->findChild<QCheckBox*>(QStringLiteral("statuscov")), Qt::LeftButton, {},
                      QPoint(8, 8));
    ok();
    EXPECT_FALSE(form->isVisible());

    store::Table& reg = f.table(cov1);
    // findEqual() gives 0 when no row has the code.
    const int r = reg.findEqual(scov, QStringLiteral("2"));
    ASSERT_NE(r, 0);
    EXPECT_EQ(reg.recno(), r) << "the new pupil is current";
    const store::Row p = reg.row(r);
    for (const auto& typed : fields) {
        const QString name = QString::fromLatin1(typed.name);
        // Dates are compared as dates, not as typed: 1/1/08 has to come back as 1 January 2008.
        if (typed.stored.isValid())
            EXPECT_EQ(p.date(name), typed.stored) << typed.name;
        else
            EXPECT_EQ(p.text(name), QString::fromUtf8(typed.typed)) << typed.name;
    }
    // The two clicks turned both defaults round: the sex from spol2 to 1 and the status from
    // checked to false.
    EXPECT_EQ(p.integer(QStringLiteral("spol")), 1);
    EXPECT_FALSE(p.flag(QStringLiteral("statuscov")));
    for (const char* flag : {"selekt", "pobrisan", "pon", "sub"})
        EXPECT_FALSE(p.flag(QString::fromLatin1(flag))) << flag;
    // None of the values typed, the OIB included, may cause a message.
    EXPECT_TRUE(f.ui().asked.empty());
}

// Sets up three kinds of taken code: 7 is live in cov1, 8 belonged to a pupil since removed, and 9
// is held only by cov2. For a new pupil in the first half only the live code in cov1 is an
// obstacle.
TEST_F(PupilFormTest, NewPupilScreenRefusesALiveCodeOnOkAndStoresNothingWithoutACode)
{
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int gone = f.addPupil(cov1, QStringLiteral("8"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    f.table(cov1).remove(gone, f.app().today());
    f.addPupil(cov2, QStringLiteral("9"), QStringLiteral("Tea"), QStringLiteral("Tomić"));

    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("12");
    open(app::Half::First, FormKind::New, e);
    retype("imecov", QStringLiteral("Ema"));  // leaving the code field: 12 is free
    ASSERT_TRUE(f.ui().asked.empty());
    // Added after the code field was left without complaint, so only the check at OK can notice
    // it.
    f.addPupil(cov1, QStringLiteral("12"), QStringLiteral("Ema"),
               QStringLiteral("Prva"));  // another list took it meanwhile
    ok();
    ASSERT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.ui().asked[0].text, QStringLiteral("Šifra 12 već postoji."));
    EXPECT_EQ(f.ui().asked[0].title, QStringLiteral("Veskora"));
    EXPECT_FALSE(form->isVisible()) << "the screen closes after OK in every case";
    // Two live pupils: 7 and the 12 added behind the form's back. The removed 8 does not count.
    EXPECT_EQ(f.table(cov1).count(), 2);

    f.ui().clear();
    // An empty code ends quietly, with no message and no row.
    e.code.clear();
    open(app::Half::First, FormKind::New, e);
    ok();
    EXPECT_TRUE(f.ui().asked.empty());
    EXPECT_EQ(f.table(cov1).count(), 2);

    for (const char* code : {"8", "9"}) {  // a deleted pupil's code, a code of the other register
        e.code = QString::fromLatin1(code);
        open(app::Half::First, FormKind::New, e);
        ok();
        EXPECT_NE(f.table(cov1).findEqual(scov, e.code), 0) << code;
    }
    EXPECT_TRUE(f.ui().asked.empty());

    e.code = QStringLiteral("10");
    open(app::Half::First, FormKind::New, e);
    // This time the code is refused on leaving its field, before OK. The message names the code
    // and the field is emptied.
    retype("scov", QStringLiteral("7"));  // a live code, left for the next field
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Šifra 7 već postoji.")});
    EXPECT_TRUE(field("scov")->text().isEmpty());
    field("scov")->setFocus();
    // The same taken code again, but without Enter, so that the click on X is what leaves the
    // field.
    type(field("scov"), QStringLiteral("7"));
    click(form.get(), QStringLiteral("X"));
    EXPECT_EQ(f.ui().messages().size(), 1) << "going to X checks nothing";
    EXPECT_FALSE(form->isVisible());
    // Four are 7, 12, 8 and 9; the 10 from the cancelled form is not among them.
    EXPECT_EQ(f.table(cov1).count(), 4) << "X writes nothing";
}

// Another copy of the program stores the same code while the screen is open: the check at OK and
// the insert hold one write lock and see that copy's pupil, so the code is not stored twice; the
// same for an edit that takes a code another copy has just given out.
TEST_F(PupilFormTest, ACodeAnotherCopyStoredMeanwhileIsRefused)
{
    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("7");
    open(app::Half::First, FormKind::New, e);
    // Written straight to the file, past the tables this program has open, as a second copy would
    // do it.
    testing_support::sqlOnFile(f.dir(),
                               QStringLiteral("INSERT INTO cov1 (scov, imecov) VALUES ('7', 'Drugi')"));
    ok();
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Šifra 7 već postoji.")});
    // Counted in the file itself: the only row is the other copy's.
    EXPECT_EQ(testing_support::rowsInFile(f.dir(), cov1), 1);

    const int mine = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Kos"));
    f.ui().clear();
    openEdit(app::Half::First, mine);
    // Stored after the form opened, so the edit has to see a row that was not there when it read
    // the register.
    testing_support::sqlOnFile(f.dir(),
                               QStringLiteral("INSERT INTO cov1 (scov, imecov) VALUES ('8', 'Treci')"));
    retype("scov", QStringLiteral("8"));
    ok();
    // The edit's message leaves out the code, unlike the one for a new pupil.
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Šifra već postoji.")});
    EXPECT_EQ(f.table(cov1).row(mine).text(scov), QStringLiteral("1"));
}

// The codes are spread so that each case differs: 9 is in both registers, 5 only in cov1 and 6
// only in cov2. An edit in the second half looks in both, one in the first half only in cov1.
TEST_F(PupilFormTest, EditOfTheSecondHalfRefusesACodeOfEitherRegister)
{
    const int first = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    f.addPupil(cov1, QStringLiteral("9"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    f.addPupil(cov2, QStringLiteral("9"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Eva"), QStringLiteral("Ević"));
    const int second = f.addPupil(cov2, QStringLiteral("2"), QStringLiteral("Tea"), QStringLiteral("Tomić"));
    f.addPupil(cov2, QStringLiteral("6"), QStringLiteral("Mia"), QStringLiteral("Mijić"));

    openEdit(app::Half::Second, second);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("izmjena"));
    EXPECT_EQ(form->palette().color(QPalette::Window),
              app::colourOf(f.app().settings.number(QStringLiteral("boja3"))));
    retype("scov", QStringLiteral("9"));
    ok();
    // The registers are checked one after the other and the first hit does not end the check, so
    // code 9 gives two messages.
    ASSERT_EQ(f.ui().asked.size(), 2u) << "once for each register that holds the code";
    for (const auto& a : f.ui().asked) {
        EXPECT_EQ(a.text, QStringLiteral("Šifra već postoji."));
        EXPECT_EQ(a.icon, app::Icon::Information);
        // The second half's message has a timeout of 1500 ms; the first half's, further down, has
        // 0 and another title.
        EXPECT_EQ(a.timeoutMs, 1500);
    }
    EXPECT_EQ(f.table(cov2).row(second).text(scov), QStringLiteral("2"));

    f.ui().clear();
    openEdit(app::Half::Second, second);
    retype("scov", QStringLiteral("5"));  // only cov1 has it
    ok();
    // One message, because only one of the two registers has the 5.
    EXPECT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.table(cov2).row(second).text(scov), QStringLiteral("2"));

    f.ui().clear();
    openEdit(app::Half::First, first);
    retype("scov", QStringLiteral("6"));  // only cov2 has it: the first half does not look there
    ok();
    EXPECT_TRUE(f.ui().asked.empty());
    // The 6 is stored although a pupil in cov2 has it, and it is the code the next step starts
    // from.
    EXPECT_EQ(f.table(cov1).row(first).text(scov), QStringLiteral("6"));

    openEdit(app::Half::First, first);
    retype("scov", QStringLiteral("5"));
    ok();
    // The record of messages was empty after the last step, so this one comes from the refused 5.
    ASSERT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.ui().asked[0].title, QStringLiteral("ljudi"));
    EXPECT_EQ(f.ui().asked[0].timeoutMs, 0);
    EXPECT_EQ(f.table(cov1).row(first).text(scov), QStringLiteral("6"));
}

TEST_F(PupilFormTest, EditRefusesAnEmptyCodeAndKeepsTheFieldsWithoutControls)
{
    // The form has no control for pet and selekt. Both are set to true here so that a save which
    // rebuilt the row from the controls alone would show up as a lost flag.
    const int pupil =
        f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                   QStringLiteral("1.A"), {{QStringLiteral("pet"), true}, {QStringLiteral("selekt"), true}});
    const int gone = f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    f.table(cov1).remove(gone, f.app().today());

    openEdit(app::Half::First, pupil);
    retype("prezcov", QStringLiteral("Horvatić"));
    // Blanks alone count as an empty code.
    retype("scov", QStringLiteral("   "));
    ok();
    ASSERT_EQ(f.ui().asked.size(), 1u);
    EXPECT_EQ(f.ui().asked[0].text, QStringLiteral("Prazna šifra."));
    EXPECT_EQ(f.ui().asked[0].title, QStringLiteral(" "));
    // The surname was changed as well, so this shows that a refused code holds back the whole row
    // and not just the code.
    EXPECT_EQ(f.table(cov1).row(pupil).text(QStringLiteral("prezcov")), QStringLiteral("Horvat"))
        << "nothing stored";

    f.ui().clear();
    openEdit(app::Half::First, pupil);
    retype("prezcov", QStringLiteral("Horvatić"));
    // A code is free again once its pupil has been removed.
    retype("scov", QStringLiteral("4"));  // only a deleted pupil had it
    ok();
    EXPECT_TRUE(f.ui().asked.empty());
    const store::Row p = f.table(cov1).row(pupil);
    EXPECT_EQ(p.text(scov), QStringLiteral("4"));
    EXPECT_EQ(p.text(QStringLiteral("prezcov")), QStringLiteral("Horvatić"));
    EXPECT_TRUE(p.flag(QStringLiteral("pet")));
    EXPECT_TRUE(p.flag(QStringLiteral("selekt")));
    // After saving, the register stands on the edited pupil.
    EXPECT_EQ(f.table(cov1).recno(), pupil);
}

TEST_F(PupilFormTest, MunicipalityLabelFollowsTheCodeAndTheChoice)
{
    // One pupil has a municipality code and one has none, so the label is seen both filled and
    // empty on opening.
    const int known = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                                 QStringLiteral("1.A"), {{QStringLiteral("sgrop"), QStringLiteral("03735")}});
    const int none = f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    openEdit(app::Half::First, known);
    EXPECT_EQ(form->municipalityName()->text(), QStringLiteral("Rijeka"));
    openEdit(app::Half::First, none);
    EXPECT_TRUE(form->municipalityName()->text().isEmpty());

    // An unknown code is only marked in the label; it does not stop the user, as the last step
    // shows by storing 77777.
    retype("sgrop", QStringLiteral("99999"));
    EXPECT_EQ(form->municipalityName()->text(), QStringLiteral("***nepostojeća šifra***"));

    // Set up before the click, because a modal dialog runs its own event loop and has to be
    // answered from inside it.
    WhenModal choice(QStringLiteral("trazi2suc"), [](QDialog* d) {
        auto* rows = d->findChild<QTableWidget*>(QStringLiteral("list"));
        // The field holds 99999, which the list lacks, so the choice opens on its first row.
        EXPECT_EQ(rows->currentRow(), 0);
        // The row is looked for by name, so the test does not depend on where Bakar stands in the
        // list.
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->item(r, 0)->text() == QLatin1String("Bakar"))
                rows->setCurrentCell(r, 0);
        click(d, QStringLiteral("OK"));
    });
    click(form.get(), QStringLiteral("izbor općine"));
    // Without this the checks inside the handler could be skipped unnoticed if the dialog did not
    // appear.
    ASSERT_TRUE(choice.ran());
    EXPECT_EQ(field("sgrop")->text(), QStringLiteral("00043"));
    EXPECT_EQ(form->municipalityName()->text(), QStringLiteral("Bakar"));
    // The cursor returns to the code field after the choice.
    EXPECT_EQ(form->focusWidget(), field("sgrop"));
    ok();
    // The code is kept as text: as a number, 00043 would lose its zeros.
    EXPECT_EQ(f.table(cov1).row(none).text(QStringLiteral("sgrop")), QStringLiteral("00043"));

    openEdit(app::Half::First, none);
    retype("sgrop", QStringLiteral("77777"));
    ok();
    EXPECT_EQ(f.table(cov1).row(none).text(QStringLiteral("sgrop")), QStringLiteral("77777"))
        << "stored as typed";
}

TEST_F(PupilFormTest, ClassChoiceOpensOnTheClassOfTheRegistersCurrentPupil)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("2.B"));
    // Makes pupil 1 the current row. The new entry has no class, so the 2.B on which the choice
    // opens can only come from the register.
    f.table(cov1).first();
    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("2");
    open(app::Half::First, FormKind::New, e);
    WhenModal choice(QStringLiteral("trazi2suc"), [](QDialog* d) {
        auto* rows = d->findChild<QTableWidget*>(QStringLiteral("list"));
        EXPECT_EQ(rows->currentItem()->text(), QStringLiteral("2.B"));
        // One step down from 2.B reaches 3.C, which also proves that the list has the keyboard
        // focus and the right starting row.
        QTest::keyClick(rows, Qt::Key_Down);
        click(d, QStringLiteral("OK"));
    });
    click(form.get(), QStringLiteral("izbor razreda"));
    ASSERT_TRUE(choice.ran());
    EXPECT_EQ(field("razred")->text(), QStringLiteral("3.C"));
    EXPECT_EQ(form->focusWidget(), field("razred"));
}

// A class typed in another letter case than the class list's is that class, in the list's
// spelling, on both screens; a class the list lacks is kept as typed.
TEST_F(PupilFormTest, AClassTypedInAnyLetterCaseTakesTheClassListsSpelling)
{
    // The cases cover a changed letter case, a leading blank (" 3.c" becomes 3.C) and classes
    // missing from the list, which stay as typed (9.x, 7.q).
    const struct {
        FormKind kind;
        const char* typed;
        const char* stored;
    } cases[] = {
        {FormKind::New, "2.b", "2.B"},  {FormKind::New, " 3.c", "3.C"}, {FormKind::New, "9.x", "9.x"},
        {FormKind::Edit, "1.a", "1.A"}, {FormKind::Edit, "7.q", "7.q"},
    };
    // The edit cases share this pupil, whose class goes from 2.B to 1.A and then to 7.q. The code
    // 50 stays clear of 1 to 3, which the new pupils get.
    const int edited = f.addPupil(cov1, QStringLiteral("50"), QStringLiteral("Ana"), QStringLiteral("Kos"),
                                  QStringLiteral("2.B"));
    int code = 0;
    for (const auto& c : cases) {
        int recno = edited;
        if (c.kind == FormKind::New) {
            pupils::PupilEntry e = pupils::blankEntry();
            e.code = QString::number(++code);
            open(app::Half::First, FormKind::New, e);
        } else {
            openEdit(app::Half::First, edited);
        }
        retype("razred", QString::fromLatin1(c.typed));
        ok();
        // A new pupil's row is known only after saving, so it is looked up by its code.
        if (c.kind == FormKind::New)
            recno = f.table(cov1).findEqual(scov, QString::number(code));
        ASSERT_NE(recno, 0) << c.typed;
        EXPECT_EQ(f.table(cov1).row(recno).text(QStringLiteral("razred")), QString::fromLatin1(c.stored))
            << c.typed;
        // open() builds the next form before it drops the old one, so the old one is cleared away
        // here first.
        form.reset();
    }
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 3) << "no class was added";
}

// As the amount field does: a date that does not exist is refused as its field is left, the date
// the field held comes back, and the cursor stays there to put it right.
TEST_F(PupilFormTest, ADateThatIsNoDateIsRefusedAsItsFieldIsLeft)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"), {{QStringLiteral("datrod"), QDate(2009, 2, 1)}});
    // The register was empty, so the pupil just added is row 1.
    openEdit(app::Half::First, 1);
    retype("datrod", QStringLiteral("30/02/2009"));
    ASSERT_EQ(f.ui().messages(), QStringList{QStringLiteral("Neispravan datum: 30/02/2009")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Exclamation);
    // The stored date comes back in the form's own notation, day/month/year with leading zeros.
    EXPECT_EQ(field("datrod")->text(), QStringLiteral("01/02/2009"));
    EXPECT_TRUE(field("datrod")->hasFocus());

    // Typed and confirmed with OK at once: refused the same way, and the screen stays.
    f.ui().clear();
    QLineEdit* born = field("datrod");
    born->selectAll();
    // No Enter here: the date is still unchecked when OK is pressed, and OK has to check it
    // itself.
    type(born, QStringLiteral("31022009"));
    ok();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Neispravan datum: 31022009")});
    // The refusal at OK leaves the old date in the register.
    EXPECT_EQ(f.table(cov1).row(1).date(QStringLiteral("datrod")), QDate(2009, 2, 1));

    // 2009 is not a leap year, so the 28th is the last day February accepts.
    retype("datrod", QStringLiteral("28/02/2009"));
    ok();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(f.table(cov1).row(1).date(QStringLiteral("datrod")), QDate(2009, 2, 28));

    // Going to "X" cancels the screen and reads nothing.
    f.ui().clear();
    openEdit(app::Half::First, 1);
    // The form was replaced, so the earlier pointer to the field no longer holds.
    born = field("datrod");
    born->setFocus();
    born->selectAll();
    type(born, QStringLiteral("31022009"));
    click(form.get(), QStringLiteral("X"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('|')).toStdString();
    // Still the date from the last successful OK.
    EXPECT_EQ(f.table(cov1).row(1).date(QStringLiteral("datrod")), QDate(2009, 2, 28));
}

TEST_F(PupilFormTest, EveryDateFieldTakesTheDigitsAloneAndWithSeparators)
{
    struct Case {
        const char* typed;
        const char* shown;
        QDate stored;
    };
    // Two-digit years are placed in a century: 09 becomes 2009 and 61 becomes 1961. Eight or six
    // digits without separators are read as day, month and year, so 050361 is 5 March 1961.
    const Case cases[] = {
        {"05032009", "05/03/2009", QDate(2009, 3, 5)},
        {"5.3.09", "05/03/2009", QDate(2009, 3, 5)},
        {"050361", "05/03/1961", QDate(1961, 3, 5)},
        {"1.9.2026", "01/09/2026", QDate(2026, 9, 1)},
        {"31022009", "", QDate()},  // no such day: refused on leaving, the empty date kept
    };
    // Counts on across the three fields, so the fifteen pupils get codes 1 to 15 and none is
    // refused as a duplicate.
    int code = 0;
    for (const char* name : {"datrod", "borod", "bordo"}) {
        for (const Case& c : cases) {
            f.ui().clear();
            pupils::PupilEntry e = pupils::blankEntry();
            e.code = QString::number(++code);
            open(app::Half::First, FormKind::New, e);
            retype(name, QString::fromLatin1(c.typed));
            EXPECT_EQ(field(name)->text(), QString::fromLatin1(c.shown))
                << name << " " << c.typed << ": shown back on leaving";
            // Only one case is invalid, which is why its text can stand in the expected message.
            EXPECT_EQ(f.ui().messages(), c.stored.isValid()
                                             ? QStringList()
                                             : QStringList{QStringLiteral("Neispravan datum: 31022009")})
                << name << " " << c.typed;
            // OK goes through after a refused date too, because the field has gone back to empty
            // and an empty date is allowed.
            ok();
            EXPECT_FALSE(form->isVisible());
            const int stored = f.table(cov1).findEqual(scov, e.code);
            ASSERT_NE(stored, 0) << name << " " << c.typed;
            // For the refused case both sides are the null date, which compare as equal.
            EXPECT_EQ(f.table(cov1).row(stored).date(QString::fromLatin1(name)), c.stored)
                << name << " " << c.typed << ": stored as shown";
            form.reset();
        }
    }
}

TEST_F(PupilFormTest, TabGoesThroughTheFieldsInTheOrderOfTheScreen)
{
    open(app::Half::First, FormKind::New, pupils::blankEntry());
    field("scov")->setFocus();
    QStringList order{QStringLiteral("scov")};
    // Radio buttons, the check box and push buttons may take a Tab of their own, so there are more
    // steps than fields. The limit of 40 ends the loop if the focus gets stuck.
    for (int i = 0; i < 40 && order.size() < 21; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Other widgets are passed over, and a field that still has the focus is not listed twice.
        if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            line && line->objectName() != order.last())
            order << line->objectName();
    }
    // Twenty fields and then scov again: the last entry shows that the order closes into a circle.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("scov"),       QStringLiteral("imecov"),  QStringLiteral("prezcov"),
                           QStringLiteral("roditelj"),   QStringLiteral("jmbgcov"), QStringLiteral("oib"),
                           QStringLiteral("datrod"),     QStringLiteral("razred"),  QStringLiteral("sgrop"),
                           QStringLiteral("napomenaco"), QStringLiteral("zip"),     QStringLiteral("a1"),
                           QStringLiteral("a2"),         QStringLiteral("a6"),      QStringLiteral("zipb"),
                           QStringLiteral("a1b"),        QStringLiteral("a2b"),     QStringLiteral("a6b"),
                           QStringLiteral("borod"),      QStringLiteral("bordo"),   QStringLiteral("scov")}));
}

TEST_F(PupilFormTest, OpensAtTheRightHandEdgeOfTheScreen)
{
    open(app::Half::First, FormKind::New, pupils::blankEntry());
    // The available area leaves out space kept by the desktop, such as a taskbar, and
    // frameGeometry() includes the window's border, so it is the visible outer edge that has to
    // touch.
    const QRect area = form->screen()->availableGeometry();
    EXPECT_EQ(form->frameGeometry().right(), area.right());
    EXPECT_EQ(form->frameGeometry().top(), area.top());
}

}  // namespace

// A failed check digit is a warning and not a refusal: the number stays in the field and OK still
// closes the form.
TEST_F(PupilFormTest, AnOibThatFailsItsCheckIsToldOnceAndKept)
{
    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("7");
    open(app::Half::First, FormKind::New, e);
    retype("oib", QStringLiteral("12345678904"));  // wrong check digit
    retype("prezcov", QStringLiteral("Kos"));      // leaving the field
    // Two fields have been left by now, yet there is one message: it belongs to the OIB and is not
    // repeated when the surname is left.
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].contains(QStringLiteral("12345678904")));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Exclamation);
    // The first ten digits, 1234567890, call for the check digit 3, so this number passes where
    // the one ending in 4 failed.
    retype("oib", QStringLiteral("12345678903"));
    retype("imecov", QStringLiteral("Ana"));
    EXPECT_EQ(f.ui().messages().size(), 1) << "a valid OIB is not told";
    ok();
    EXPECT_FALSE(form->isVisible()) << "the warning never blocks";
}
