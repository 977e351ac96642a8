// The pupil search, its match list, the choice lists and the municipality lookup.
#include <gtest/gtest.h>

#include "pupilscreens.h"

#include "pupils/choicedialog.h"
#include "pupils/choicelists.h"
#include "pupils/pupilrecords.h"
#include "pupils/search.h"

#include <QRadioButton>
#include <QTableWidget>

using namespace pupils_test;
using testing_support::TestFolder;

namespace {

// Drives the pupil search and the choice lists through their real dialogs and checks what they
// return and where the register's cursor ends up. A call under test blocks while its dialog is
// open, so a WhenModal with the dialog's object name is set up before the call; its handler works
// inside the open dialog and has to close it, or the call would not return. SearchTest builds the
// register and its search texts, and PickTest adds the rows and the setting that the pick list
// starts from.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString scov = QStringLiteral("scov");

struct SearchTest : ::testing::Test {
    TestFolder f;
    pupils::PupilListState lists;  // the search texts a pupil list keeps
    void SetUp() override
    {
        f.start();
        // Starts the record of messages and questions empty, so that the checks on asked and
        // last() see what the search itself raised.
        f.ui().clear();
        // Entered out of code order, so the order of the matches is the search's own.
        add("100", "Marko", "Babić");
        add("21", "Ivana", "Horvat");
        add("1", "Horvatka", "Jurić");
        // The one pupil whose statuscov is false, there to be found without the display filter and
        // missed with it.
        add("10", "Luka", "Novak", false);
        add("5", "Ana", "Šarić");
        add("2", "Petra", "Horvatić");
        store::Table& reg = f.table(cov1);
        // This deleted pupil would match both the code text 1 and the name HORVAT, so a search
        // that took in deleted rows would show up in several cases.
        reg.remove(add("11", "Horvat", "Obrisani"), f.app().today());
        reg.setOrder(QStringLiteral("scov"));
    }
    // Adds a pupil of class 1.A to cov1 and returns the record number. The texts go through
    // fromUtf8, as the names hold Croatian letters.
    int add(const char* code, const char* first, const char* surname, bool works = true)
    {
        return f.addPupil(cov1, QString::fromUtf8(code), QString::fromUtf8(first), QString::fromUtf8(surname),
                          QStringLiteral("1.A"), {{QStringLiteral("statuscov"), works}});
    }
    // Turns record numbers into codes, so that expected results can be written as codes and do not
    // depend on the order of entry.
    QStringList codes(const std::vector<int>& recnos)
    {
        QStringList out;
        for (int r : recnos)
            out << f.table(cov1).row(r).text(scov);
        return out;
    }
    QString current() { return f.table(cov1).current().text(scov); }
};

TEST_F(SearchTest, RuleMatchesCodeNameOrBothAndOrdersByCode)
{
    store::Table& reg = f.table(cov1);
    // One search by code text and name text with the codes it must find, in order. The code text
    // may stand anywhere in a code: 1 finds 21 and 100 as well as 1 and 10. The order is by
    // number, since as text 100 would come before 21. When both texts are given both must match: 2
    // with horvat drops code 1, Horvatka. Two empty texts find nobody rather than the whole
    // register.
    struct Case {
        const char* code;
        const char* name;
        QStringList found;
    } cases[] = {
        {"1", "", {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21"), QStringLiteral("100")}},
        {" 1 ", "", {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21"), QStringLiteral("100")}},
        {"",
         "HORVAT",
         {QStringLiteral("1"), QStringLiteral("2"),
          QStringLiteral("21")}},  // a surname, a longer surname and a first name
        {"",
         "horvat",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("21")}},  // upper-cased first
        {"", "šarić", {QStringLiteral("5")}},  // Croatian letters upper-case too
        {"2", "horvat", {QStringLiteral("2"), QStringLiteral("21")}},
        {"1", "NOVAK", {QStringLiteral("10")}},
        {"", "ANA ŠARIĆ", {}},  // first name and surname at their stored widths
        {"", "", {}},
        {"7", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(pupils::searchPupils(reg, QString::fromUtf8(c.code), QString::fromUtf8(c.name))),
                  c.found)
            << c.code << " / " << c.name;

    // Code 10 now drops out of the result for 1, leaving 1, 21 and 100.
    pupils::applyDisplayFilter(reg, 2);
    EXPECT_EQ(codes(pupils::searchPupils(reg, QStringLiteral("1"), {})),
              (QStringList{QStringLiteral("1"), QStringLiteral("21"), QStringLiteral("100")}))
        << "only the pupils the list shows";
}

TEST_F(SearchTest, OneMatchBecomesCurrentWithoutAList)
{
    // Puts the cursor on a pupil other than 21, so that the move made by the search can be seen.
    f.table(cov1).first();
    // The code text 2 fits 2 and 21, and of these just 21 has Ivana in the name, which leaves a
    // single match.
    lists.trazi01 = QStringLiteral("2");
    lists.trazi02 = QStringLiteral("Ivana");
    WhenModal dialog(QStringLiteral("trazicov"), [](QDialog* d) {
        EXPECT_EQ(lineOf(d, QStringLiteral("trazi01"))->text(), QStringLiteral("2"))
            << "the texts of the last search";
        EXPECT_EQ(lineOf(d, QStringLiteral("trazi01"))->maxLength(), 40);
        click(d, QStringLiteral("OK"));
    });
    EXPECT_TRUE(pupils::searchRegister(f.app(), lists, nullptr, app::Half::First));
    EXPECT_TRUE(dialog.ran());
    EXPECT_EQ(current(), QStringLiteral("21"));
    // A single match is taken silently, without a message or a question.
    EXPECT_TRUE(f.ui().asked.empty());
}

TEST_F(SearchTest, SeveralMatchesOpenTheMatchListAndItsChoiceBecomesCurrent)
{
    f.table(cov1).first();
    WhenModal dialog(QStringLiteral("trazicov"), [](QDialog* d) {
        QLineEdit* code = lineOf(d, QStringLiteral("trazi01"));
        // The field opens with the text of the last search; clearing it first keeps the typed text
        // from being added to an old one.
        code->clear();
        type(code, QStringLiteral("1"));
        lineOf(d, QStringLiteral("trazi02"))->clear();
        click(d, QStringLiteral("OK"));
    });
    // Filled by the handler while searchRegister is still running, so it has to outlive the call
    // and is compared after it.
    QStringList shown;
    WhenModal list(QStringLiteral("trazi2"), [&](QDialog* d) {
        auto* rows = d->findChild<QTableWidget*>(QStringLiteral("list"));
        for (int r = 0; r < rows->rowCount(); ++r)
            shown << rows->item(r, 0)->text() + QLatin1Char('|') + rows->item(r, 1)->text() + QLatin1Char('|')
                         + rows->item(r, 2)->text();
        // The list opens on its first row, so two steps down from row 0 reach row 2, which is code
        // 21 in the order 1, 10, 21, 100.
        EXPECT_EQ(rows->currentRow(), 0);
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Down);
        click(d, QStringLiteral("OK"));
    });
    EXPECT_TRUE(pupils::searchRegister(f.app(), lists, nullptr, app::Half::First));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1|Horvatka|Jurić"), QStringLiteral("10|Luka|Novak"),
                                  QStringLiteral("21|Ivana|Horvat"), QStringLiteral("100|Marko|Babić")}));
    EXPECT_EQ(current(), QStringLiteral("21"));
    EXPECT_EQ(lists.trazi01, QStringLiteral("1")) << "kept for the next search";
}

TEST_F(SearchTest, NoMatchSaysSoAndCancelledListChangesNothing)
{
    store::Table& reg = f.table(cov1);
    reg.first();
    // The record number is kept to show that the cursor has not moved, first after a search
    // without a match and then after a cancelled list.
    const int before = reg.recno();
    WhenModal dialog(QStringLiteral("trazicov"), [](QDialog* d) {
        type(lineOf(d, QStringLiteral("trazi01")), QStringLiteral("77"));
        click(d, QStringLiteral("OK"));
    });
    EXPECT_FALSE(pupils::searchRegister(f.app(), lists, nullptr, app::Half::First));
    // Has to be an ASSERT, as the next lines follow this pointer.
    ASSERT_NE(f.ui().last(QStringLiteral("message")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->text, QStringLiteral("Nema pronađenih."));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral("ze1"));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Information);
    EXPECT_EQ(reg.recno(), before);

    // Replaces the 77 left by the failed search with a text that has several matches, so that the
    // match list opens.
    lists.trazi01 = QStringLiteral("1");
    // Both handlers are set up before the one call, because the match list opens from within it,
    // after the search dialog; the object names tell the two apart.
    WhenModal again(QStringLiteral("trazicov"), [](QDialog* d) { click(d, QStringLiteral("OK")); });
    WhenModal list(QStringLiteral("trazi2"), [](QDialog* d) { click(d, QStringLiteral("X")); });
    EXPECT_FALSE(pupils::searchRegister(f.app(), lists, nullptr, app::Half::First));
    EXPECT_TRUE(list.ran());
    EXPECT_EQ(reg.recno(), before);
}

TEST_F(SearchTest, HighlightingTakesTheFirstRowWithAnEqualCell)
{
    const std::vector<QStringList> rows{{QStringLiteral("Bakar"), QStringLiteral("02321")},
                                        {QStringLiteral("Rijeka"), QStringLiteral("03735")},
                                        {QStringLiteral("Rijeka"), QStringLiteral("99999")}};
    // Whole cells are compared in whatever column they stand: 03735 is the second cell of row 1.
    // Rijeka stands in rows 1 and 2, and the first of them wins.
    EXPECT_EQ(pupils::highlightRow(rows, QStringLiteral("03735")), 1);
    EXPECT_EQ(pupils::highlightRow(rows, QStringLiteral("Rijeka")), 1);
    EXPECT_EQ(pupils::highlightRow(rows, QStringLiteral("0373")), 0) << "no prefix match: the first row";
    // With no rows there is nothing to highlight, and -1 is also what Qt uses for no current row.
    EXPECT_EQ(pupils::highlightRow({}, QStringLiteral("x")), -1);
}

TEST_F(SearchTest, ClassChoiceListsDistinctClassesInClassOrderAndReturnsBothCells)
{
    store::Table& razredi = f.table(QStringLiteral("razredi"));
    // Entered out of order and with 1.A twice; the three distinct classes must come back as 1.A,
    // 2.A, 2.B.
    for (const char* c : {"2.B", "1.A", "2.A", "1.A"})
        razredi.append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
    const auto rows = pupils::classChoiceRows(f.app());
    // Stops here on a wrong count, as rows[2] below would otherwise reach past the end.
    ASSERT_EQ(rows.size(), 3u);
    // The class fills both cells because the dialog returns two values, prenos and prenos2, and
    // for classes they are equal.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("1.A"), QStringLiteral("1.A")}));
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("2.B"), QStringLiteral("2.B")}));

    WhenModal list(QStringLiteral("trazi2suc"), [](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("list"));
        // The given class 2.A is row 1 of the three, so one step down chooses 2.B.
        EXPECT_EQ(table->currentRow(), 1) << "opens on the given class";
        QTest::keyClick(table, Qt::Key_Down);
        click(d, QStringLiteral("OK"));
    });
    const auto chosen = pupils::chooseFromList(f.app(), nullptr, 2, rows, QStringLiteral("2.A"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->prenos, QStringLiteral("2.B"));
    EXPECT_EQ(chosen->prenos2, QStringLiteral("2.B"));

    WhenModal cancel(QStringLiteral("trazi2suc"), [](QDialog* d) { click(d, QStringLiteral("X")); });
    // Closing with X gives an empty optional, which a caller can tell apart from a chosen row.
    EXPECT_FALSE(pupils::chooseFromList(f.app(), nullptr, 2, rows, QString()).has_value());
}

TEST_F(SearchTest, MunicipalityChoiceIsOrderedByTheCollationKeyAndReturnsTheCode)
{
    const auto rows = pupils::municipalityChoiceRows(f.app());
    ASSERT_GT(rows.size(), 500u);
    // The third cell is the sort key, compared between neighbours; equal keys are allowed. ASSERT
    // stops at the first wrong pair instead of reporting hundreds.
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_LE(rows[i - 1][2], rows[i][2])
            << rows[i - 1][0].toStdString() << " before " << rows[i][0].toStdString();
    // Croatian order: Č after C, Š after S, Ž after Z.
    const auto at = [&](const QString& name) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i][0] == name)
                return int(i);
        return -1;
    };
    EXPECT_LT(at(QStringLiteral("Cestica")), at(QStringLiteral("Čakovec")));
    // Plain character codes would put Č behind the whole of A to Z and so Čakovec after Dubrovnik;
    // the collation key keeps it between C and D.
    EXPECT_LT(at(QStringLiteral("Čakovec")), at(QStringLiteral("Dubrovnik")));
    EXPECT_LT(at(QStringLiteral("Sveti Martin na Muri")), at(QStringLiteral("Šibenik")));

    WhenModal list(QStringLiteral("trazi2suc"), [&](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("list"));
        QTableWidgetItem* rijeka = table->item(at(QStringLiteral("Rijeka")), 0);
        // The list is longer than its window, and visualItemRect gives a place within the
        // viewport, so the row must be scrolled into view before its centre can be clicked.
        table->scrollToItem(rijeka);
        const QPoint on = table->visualItemRect(rijeka).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, on);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, on);
        if (d->isVisible())
            d->reject();  // the double click did not take: fail below instead of waiting
    });
    const auto chosen = pupils::chooseFromList(f.app(), nullptr, 3, rows, QString());
    ASSERT_TRUE(chosen.has_value());
    // Here the two values differ: prenos is the name shown and prenos2 the code that belongs to
    // it.
    EXPECT_EQ(chosen->prenos, QStringLiteral("Rijeka"));
    EXPECT_EQ(chosen->prenos2, QStringLiteral("03735"));
}

TEST_F(SearchTest, KojigropNamesTheMunicipalityAndLeavesTheCursorsAlone)
{
    store::Table& reg = f.table(cov1);
    reg.first();
    // The lookup reads grop while the caller is working in cov1. Both the selected table and the
    // current row of grop are noted, since a lookup that moved either would disturb its caller.
    f.app().store.select(cov1);
    const int grop = f.table(QStringLiteral("grop")).recno();
    EXPECT_EQ(pupils::municipalityName(f.app(), QStringLiteral("03735")), QStringLiteral("Rijeka"));
    // A code has to match whole; an unknown one gives this notice as the name, while an empty code
    // below gives a single blank.
    EXPECT_EQ(pupils::municipalityName(f.app(), QStringLiteral("0373")),
              QStringLiteral("***nepostojeća šifra***"));
    EXPECT_EQ(pupils::municipalityName(f.app(), QString()), QStringLiteral(" "));
    EXPECT_EQ(f.app().store.selectedName(), cov1);
    EXPECT_EQ(f.table(QStringLiteral("grop")).recno(), grop);
}

// Adds to the search register what the pick list needs: the rows a caller hands over and the
// setting korporkom, which holds the form of the list.
struct PickTest : SearchTest {
    std::vector<app::ChoiceRow> arcov;  // the rows the pick list shows
    void SetUp() override
    {
        SearchTest::SetUp();
        // Starts the list in the form by code; switching to names changes the setting to 2.
        f.app().settings.set(QStringLiteral("korporkom"), 1);
        // Marks code 100 with pobrisan but does not delete the row, so the pupil is still in the
        // caller's rows and drops out when the dialog rebuilds them.
        f.table(cov1).replace(f.table(cov1).findEqual(scov, QStringLiteral("100")),
                              {{QStringLiteral("pobrisan"), true}});
        arcov = f.app().choiceRows(cov1);
    }
    QStringList rowsShown(QDialog* d)
    {
        auto* t = d->findChild<QTableWidget*>(QStringLiteral("list"));
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, 0)->text();
        return out;
    }
    // Gives an empty text when no row is current, so a lost highlight fails the comparison instead
    // of crashing the test.
    QString highlighted(QDialog* d)
    {
        auto* t = d->findChild<QTableWidget*>(QStringLiteral("list"));
        return t->currentItem() ? t->currentItem()->text() : QString();
    }
    QRadioButton* radio(QDialog* d, const QString& caption)
    {
        for (QRadioButton* b : d->findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_F(PickTest, SwitchingToNamesRebuildsTheRowsWithoutRemovedPupilsAndKeepsThePupil)
{
    WhenModal pick(QStringLiteral("trazi2uni"), [&](QDialog* d) {
        // In the form by code a row is the code padded to 10 characters, a blank and the name; in
        // the form by name it is the name padded to 40 and then the code.
        EXPECT_EQ(highlighted(d), QStringLiteral("21").leftJustified(10) + QStringLiteral(" Ivana Horvat"))
            << "opens on m.scov";
        EXPECT_TRUE(
            rowsShown(d).contains(QStringLiteral("100").leftJustified(10) + QStringLiteral(" Marko Babić")))
            << "the caller's rows as given";
        QTest::mouseClick(radio(d, QStringLiteral("naziv")), Qt::LeftButton);
        // Six live pupils less the marked code 100 leave five. Rebuilding reads the register
        // again, while the rows first shown were the caller's.
        EXPECT_EQ(rowsShown(d).size(), 5) << "the removed pupil is left out";
        EXPECT_EQ(rowsShown(d).first(), QStringLiteral("Ana Šarić").leftJustified(40) + QStringLiteral("5"));
        // The rows are now sorted by name, so the pupil stands elsewhere, and the highlight has to
        // follow the code rather than the row number.
        EXPECT_EQ(highlighted(d), QStringLiteral("Ivana Horvat").leftJustified(40) + QStringLiteral("21"));
        click(d, QStringLiteral("OK"));
    });
    const auto chosen = pupils::pickPupil(f.app(), nullptr, 26, arcov, QStringLiteral("21"));
    ASSERT_TRUE(pick.ran());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->prenos1, QStringLiteral("21"));
    // The second value is the row's text from the eleventh character on, whichever form is shown.
    // Ivana Horvat has 12 characters, so here it is "at", 28 blanks and 21.
    EXPECT_EQ(chosen->prenos2,
              QStringLiteral("Ivana Horvat").leftJustified(40).mid(10) + QStringLiteral("21"));
    // The form last used is kept in the settings for the next time the list opens.
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korporkom")), 2);
    // The rebuild must not touch the caller's own rows.
    EXPECT_EQ(arcov.size(), 5u);
}

TEST_F(PickTest, CancellingAfterSwitchingFormsReturnsNoPupil)
{
    WhenModal pick(QStringLiteral("trazi2uni"), [&](QDialog* d) {
        QTest::mouseClick(radio(d, QStringLiteral("naziv")), Qt::LeftButton);
        QTest::mouseClick(radio(d, QStringLiteral("šifra")), Qt::LeftButton);
        // Switching back to codes rebuilds the rows in code order. The cancel that follows must
        // return no pupil, although one was highlighted throughout.
        EXPECT_EQ(rowsShown(d).first(),
                  QStringLiteral("1").leftJustified(10) + QStringLiteral(" Horvatka Jurić"));
        click(d, QStringLiteral("X"));
    });
    EXPECT_FALSE(pupils::pickPupil(f.app(), nullptr, 26, arcov, QStringLiteral("5")).has_value());
    EXPECT_TRUE(pick.ran());
}

TEST_F(PickTest, ByCodeTheTextAfterTheTenthCharacterIsTheNameWhateverTheCodesLength)
{
    f.addPupil(cov1, QStringLiteral("1234567890"), QStringLiteral("Dugi"), QStringLiteral("Kod"));
    // The rows taken in SetUp do not hold the new pupil, so they are fetched again.
    arcov = f.app().choiceRows(cov1);
    // Codes of 1, 2 and 10 characters. Each is padded to 10, so the rest of the row begins with
    // the blank before the name; the longest code fills the width exactly and needs no padding.
    for (const auto& [code, name] :
         {std::pair{"1", " Horvatka Jurić"}, {"21", " Ivana Horvat"}, {"1234567890", " Dugi Kod"}}) {
        WhenModal pick(QStringLiteral("trazi2uni"), [](QDialog* d) { click(d, QStringLiteral("OK")); });
        const auto chosen = pupils::pickPupil(f.app(), nullptr, 26, arcov, QString::fromLatin1(code));
        ASSERT_TRUE(pick.ran());
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->prenos1, QString::fromLatin1(code));
        EXPECT_EQ(chosen->prenos2, QString::fromUtf8(name)) << code;
    }
}

TEST_F(PickTest, ListKind226RebuildsFromTheSecondRegister)
{
    f.addPupil(cov2, QStringLiteral("300"), QStringLiteral("Zora"), QStringLiteral("Zorić"));
    // With no rows from the caller the list opens empty, so whatever appears after the switch can
    // come only from the rebuild.
    arcov.clear();
    WhenModal pick(QStringLiteral("trazi2uni"), [&](QDialog* d) {
        EXPECT_TRUE(rowsShown(d).isEmpty());
        QTest::mouseClick(radio(d, QStringLiteral("naziv")), Qt::LeftButton);
        // A single row, the pupil of cov2, proves that the pupils of cov1 are not mixed in.
        EXPECT_EQ(rowsShown(d),
                  QStringList{QStringLiteral("Zora Zorić").leftJustified(40) + QStringLiteral("300")});
        click(d, QStringLiteral("OK"));
    });
    // List kind 226 rebuilds from cov2, where 26 in the tests above used cov1. No code is given,
    // and OK takes the one row there is.
    const auto chosen = pupils::pickPupil(f.app(), nullptr, 226, arcov, QString());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->prenos1, QStringLiteral("300"));
}

}  // namespace
