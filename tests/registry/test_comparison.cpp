// The comparison with the registry's grouped report: pupils found by OIB or by code, new pupils,
// the fields written and kept, consecutive lines of one pupil, the class list completed, and the
// whole file in one transaction.
#include <gtest/gtest.h>

#include "registryfixture.h"

#include "app/app.h"
#include "registry/comparison.h"
#include "registry/registryimport.h"

#include <QDir>

namespace {

using registry_test::cp1250;
using registry_test::pupil;
using registry_test::writeExport;
using testing_support::TestFolder;

// Checks what the comparison does to a register: the fixture tests put old pupils into this table
// where they need them, write a report built with report() to a file, run the comparison on it and
// read the rows back by code. Those runs use Half::First and their results are looked up here, so
// the two must change together. Old pupils and classes must be in place before the run, which
// reads, matches and writes in one call. The tests without the fixture need no register and call
// the rules for values and pupil lines directly.
const QString cov1 = QStringLiteral("cov1");

QString text(const store::Row& r, const char* field) { return r.text(QString::fromLatin1(field)); }

// One line of the report: the values of the fields the comparison reads, in the order code,
// grade, section, first name, surname, OIB, birth date, sex, street, postcode, place, father's
// first name and surname, mother's first name and surname; the rest stay empty.
QString line(std::initializer_list<QString> values)
{
    // Positions count from 1, hence the minus one below: the sixth value, the OIB, goes to
    // position 8, which is f[7]. There are 15 positions, so a longer list of values would read
    // past the end of the array.
    static const int positions[] = {1, 2, 3, 5, 6, 8, 10, 13, 16, 17, 18, 21, 23, 24, 26};
    // All 27 fields exist however few values are given, so the comparison sees the others as
    // present but empty. A line that really ends early has to be written as plain text, as in
    // AShortLineWritesOnlyTheFieldsItHas.
    QStringList f(27);
    int i = 0;
    for (const QString& v : values)
        f[positions[i++] - 1] = v;
    // Nothing is quoted here, so a comma inside a value would move every later field by one place.
    return f.join(QLatin1Char(','));
}

QByteArray report(const std::vector<QString>& lines)
{
    // The first two lines stand before the Group1 line and are not candidates at all. The Group1
    // line is itself the first candidate, and as it holds no pupil it adds one to the skipped
    // count.
    QString out =
        QStringLiteral("Popis učenika po razrednim odjelima\r\nRazred,Odjel,Učenik\r\nGroup1,Razred\r\n");
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return cp1250(out);
}

// The test framework builds a new fixture for each test, so pupils and classes left by one test
// never reach the next.
struct ComparisonTest : ::testing::Test {
    TestFolder f;
    void SetUp() override { f.start(); }
    store::Table& classes() { return f.table(QStringLiteral("razredi")); }
    void addClass(const QString& name) { classes().append({{QStringLiteral("razred"), name}}); }
    // Goes straight to compareFile with a known path, so no dialog has to be answered. The
    // progress function is empty unless a test wants to watch the run or break it off.
    registry::ImportCounts compare(const std::vector<QString>& lines,
                                   const registry::ComparisonProgress& progress = {})
    {
        return registry::compareFile(f.app(), app::Half::First,
                                     writeExport(f, QStringLiteral("e-matica.csv"), report(lines)), progress);
    }
    // The tests compare the whole list, so the order of the names is checked as well as their
    // spelling.
    QStringList classNames() { return registry::liveValues(classes(), QStringLiteral("razred")); }
};

TEST_F(ComparisonTest, PupilsFoundByOibOrByCodeTakeTheRegistryDataAndTheOthersAreAdded)
{
    // Fields the comparison must not touch. Both old pupils start with them, and the loop further
    // down goes through this same map, so a field added here is checked for the first pupil too.
    const QVariantMap kept{{QStringLiteral("napomenaco"), QStringLiteral("napomena")},
                           {QStringLiteral("selekt"), true},
                           {QStringLiteral("a6"), QStringLiteral("Naselje")},
                           {QStringLiteral("jmbgcov"), QStringLiteral("1234567890123")}};
    QVariantMap byOib = kept;
    byOib.insert(QStringLiteral("oib"), QStringLiteral("11111111111"));
    // Inactive on purpose: an added pupil becomes active, so only a false flag can show that a
    // found pupil keeps his own.
    byOib.insert(QStringLiteral("statuscov"), false);
    f.addPupil(cov1, QStringLiteral("77"), QStringLiteral("Staro"), QStringLiteral("Ime"),
               QStringLiteral("1.A"), byOib);
    // This pupil is given no OIB, so the OIB in his line finds nobody and the code 2002 has to
    // find him.
    QVariantMap byCode = kept;
    byCode.insert(QStringLiteral("statuscov"), false);
    f.addPupil(cov1, QStringLiteral("2002"), QStringLiteral("Staro"), QStringLiteral("Drugo"),
               QStringLiteral("1.A"), byCode);
    // A pupil with an empty OIB is never matched by a line with an empty OIB.
    f.addPupil(cov1, QStringLiteral("55"), QStringLiteral("Prazan"), QStringLiteral("Oib"));
    // A pupil without a code matches no line, and the run removes him from the register.
    f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
    addClass(QStringLiteral("1.A"));

    // The first line is found by OIB under another code, the second by code, the third by neither,
    // and the last does not begin with digits. The first also checks the conversions: the quotes
    // around the code go, "[ime" becomes "Šime", "Kova~" becomes "Kovač", and a small "m" counts
    // as male.
    const registry::ImportCounts counts = compare({
        line({QStringLiteral("\"2001\""), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("[ime"),
              QStringLiteral("Kova~"), QStringLiteral("11111111111"), QStringLiteral("14.05.2008."),
              QStringLiteral("m"), QStringLiteral("Ulica 1"), QStringLiteral("51000"),
              QStringLiteral("Rijeka"), QStringLiteral("Ivan"), QStringLiteral("Kovač"),
              QStringLiteral("Marija"), QStringLiteral("Kovač")}),
        line({QStringLiteral("2002"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Ana"),
              QStringLiteral("Horvat"), QStringLiteral("22222222222"), QStringLiteral("30.02.2023."),
              QStringLiteral("Ž"), QStringLiteral("Put 2"), QStringLiteral("10000"), QStringLiteral("Zagreb"),
              QString(), QString(), QStringLiteral("Ana"), QStringLiteral("Kos")}),
        line({QStringLiteral("3003"), QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("Novi"),
              QStringLiteral("Učenik"), QString(), QStringLiteral("01.09.2009."), QStringLiteral("M")}),
        QStringLiteral("ukupno,3"),
    });
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.changed, 2);
    EXPECT_EQ(counts.skipped, 2);  // the Group1 heading and the total line

    // Found by OIB: keeps its code 77 and its active flag, though the file says 2001.
    const store::Row sime = pupil(f, cov1, QStringLiteral("77"));
    EXPECT_EQ(text(sime, "imecov"), QStringLiteral("Šime"));
    EXPECT_EQ(text(sime, "prezcov"), QStringLiteral("Kovač"));
    EXPECT_EQ(text(sime, "razred"), QStringLiteral("1.A"));
    EXPECT_EQ(sime.date(QStringLiteral("datrod")), QDate(2008, 5, 14));
    EXPECT_EQ(sime.integer(QStringLiteral("spol")), 1);
    EXPECT_EQ(text(sime, "a1"), QStringLiteral("Ulica 1"));
    EXPECT_EQ(text(sime, "zip"), QStringLiteral("51000"));
    EXPECT_EQ(text(sime, "a2"), QStringLiteral("Rijeka"));
    // The mother comes first, although the report gives the father's fields before hers.
    EXPECT_EQ(text(sime, "roditelj"), QStringLiteral("Marija Kovač i Ivan Kovač"));
    EXPECT_FALSE(sime.flag(QStringLiteral("statuscov")));
    // The answer 0 means that no row has the code, so 2001 was neither written to pupil 77 nor
    // added as a new pupil.
    EXPECT_EQ(f.table(cov1).findEqual(QStringLiteral("scov"), QStringLiteral("2001")), 0);
    // No other field changes.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        EXPECT_EQ(sime.value(f.table(cov1).field(it.key())), it.value()) << it.key().toStdString();

    // Found by code: keeps its active flag; a date that is none is stored empty.
    const store::Row ana = pupil(f, cov1, QStringLiteral("2002"));
    EXPECT_EQ(text(ana, "prezcov"), QStringLiteral("Horvat"));
    EXPECT_EQ(text(ana, "oib"), QStringLiteral("22222222222"));
    EXPECT_TRUE(ana.date(QStringLiteral("datrod")).isNull());
    EXPECT_EQ(ana.integer(QStringLiteral("spol")), 2);
    EXPECT_EQ(text(ana, "roditelj"), QStringLiteral("Ana Kos"));
    EXPECT_FALSE(ana.flag(QStringLiteral("statuscov")));
    EXPECT_EQ(text(ana, "napomenaco"), QStringLiteral("napomena"));

    // Not found: added with the line's code, active.
    const store::Row novi = pupil(f, cov1, QStringLiteral("3003"));
    EXPECT_TRUE(novi.flag(QStringLiteral("statuscov")));
    EXPECT_EQ(text(novi, "razred"), QStringLiteral("2.B"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("55")), "imecov"), QStringLiteral("Prazan"));
    // Four pupils before the run, plus 3003, less the one without a code.
    EXPECT_EQ(f.table(cov1).count(), 4);  // the pupil without a code is gone
    EXPECT_EQ(classNames(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
}

TEST_F(ComparisonTest, ConsecutiveLinesOfOnePupilAreTakenOnceSeparatedLinesTwice)
{
    // Only fields 1, 2, 3 and 5 get values, so the first name is what tells which of several lines
    // with one code was kept.
    const auto pupilLine = [](const char* code, const char* first) {
        return line(
            {QString::fromLatin1(code), QStringLiteral("1"), QStringLiteral("A"), QString::fromUtf8(first)});
    };
    const registry::ImportCounts counts = compare({
        pupilLine("5", "Prvi"),
        pupilLine("5", "Drugi"),  // once: the first line holds
        pupilLine("7", "Prvi"),
        pupilLine("8", "Osmi"),
        pupilLine("7", "Treći"),  // twice: the last one holds
        pupilLine("0", "Nula"),
        pupilLine("abc", "Slova"),
        pupilLine("007", "Sedmica"),
    });
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("5")), "imecov"), QStringLiteral("Prvi"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("7")), "imecov"), QStringLiteral("Treći"));
    // Codes are compared as text: "007" and "7" are two pupils, which the count of four below
    // confirms.
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("007")), "imecov"),
              QStringLiteral("Sedmica"));  // its digits count
    EXPECT_EQ(f.table(cov1).count(), 4);
    // The report has nine candidate lines: Group1 and the eight above. Four are counted as added
    // and four as skipped; the second line of pupil 7 is written but appears in no count.
    EXPECT_EQ(counts.added, 4);
    EXPECT_EQ(counts.changed, 0);  // a pupil added by this file is counted once, as added
    EXPECT_EQ(counts.skipped, 4);  // Group1, the repeated 5, code 0, code abc
}

TEST_F(ComparisonTest, ClassesTakeTheUpperCaseFormOfTheListAndMissingOnesAreAdded)
{
    addClass(QStringLiteral("1.A"));
    addClass(QString());
    addClass(QStringLiteral("3.c"));
    // No line names this pupil, so his class can reach the list only from the register as a whole.
    f.addPupil(cov1, QStringLiteral("9"), QStringLiteral("Bez"), QStringLiteral("Promjene"),
               QStringLiteral("4.D"));
    compare({
        line({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("a")}),  // "1.A" is listed: taken
        line({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("b")}),  // no "2.B": stays "2.b"
        line({QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("c")}),  // "3.c" is listed as it is
    });
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("1")), "razred"), QStringLiteral("1.A"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("2")), "razred"), QStringLiteral("2.b"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("3")), "razred"), QStringLiteral("3.c"));
    // The empty name is gone; the classes of the register that the list lacked come at the end.
    EXPECT_EQ(classNames(), (QStringList{QStringLiteral("1.A"), QStringLiteral("3.c"), QStringLiteral("2.b"),
                                         QStringLiteral("4.D")}));
}

// A class in another letter case than the list's takes the list's spelling; one the list lacks
// takes the spelling of its first line, so that "5.x" and "5.X" of one file are one class.
TEST_F(ComparisonTest, AClassInAnyLetterCaseIsOneClass)
{
    addClass(QStringLiteral("1.a"));
    // Neither the upper case nor the lower case form of the file's "2.bC" equals this name, so
    // only a comparison that ignores case can find it.
    addClass(QStringLiteral("2.Bc"));
    // Pupils the file does not name keep their classes; the list gets each class once.
    f.addPupil(cov1, QStringLiteral("91"), QStringLiteral("Stari"), QStringLiteral("Jedan"),
               QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("92"), QStringLiteral("Stari"), QStringLiteral("Dva"),
               QStringLiteral("6.y"));
    // Differs from the class of pupil 92 only in case. The list gets the spelling met first,
    // "6.y", and no second entry.
    f.addPupil(cov1, QStringLiteral("93"), QStringLiteral("Stari"), QStringLiteral("Tri"),
               QStringLiteral("6.Y"));
    // The last two lines name a class the list does not have. "5.x" comes first and sets the
    // spelling, so the pupil with "5.X" gets "5.x" as well.
    compare({
        line({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A")}),
        line({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("bC")}),
        line({QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("x")}),
        line({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("X")}),
    });
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("1")), "razred"), QStringLiteral("1.a"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("2")), "razred"), QStringLiteral("2.Bc"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("3")), "razred"), QStringLiteral("5.x"));
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("4")), "razred"), QStringLiteral("5.x"));
    EXPECT_EQ(classNames(), (QStringList{QStringLiteral("1.a"), QStringLiteral("2.Bc"), QStringLiteral("5.x"),
                                         QStringLiteral("6.y")}));
    // Only pupils named in the file are rewritten, so this one keeps "1.A" beside the list's
    // "1.a", and the list still gains no second entry for it.
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("91")), "razred"), QStringLiteral("1.A"))
        << "not in the file";
}

TEST_F(ComparisonTest, AShortLineWritesOnlyTheFieldsItHas)
{
    // Each value differs from what an empty field or a new pupil would give: the sex is 1 here,
    // while the pupil added below gets 2. A kept value therefore cannot be mistaken for a default.
    f.addPupil(cov1, QStringLiteral("12"), QStringLiteral("Staro"), QStringLiteral("Ime"),
               QStringLiteral("1.A"),
               {{QStringLiteral("oib"), QStringLiteral("12121212121")},
                {QStringLiteral("a1"), QStringLiteral("Ulica")},
                {QStringLiteral("roditelj"), QStringLiteral("Roditelji")},
                {QStringLiteral("datrod"), QDate(2008, 1, 2)},
                {QStringLiteral("spol"), 1}});
    // The first line ends at field 5, the first name, and the second at field 6, the surname. The
    // fields after the end are absent, not empty, and an absent field leaves the old value alone.
    const registry::ImportCounts counts =
        compare({QStringLiteral("12,2,B,,Novo"), QStringLiteral("13,2,B,,Kratki,Red")});
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.changed, 1);
    const store::Row old = pupil(f, cov1, QStringLiteral("12"));
    EXPECT_EQ(text(old, "imecov"), QStringLiteral("Novo"));
    EXPECT_EQ(text(old, "razred"), QStringLiteral("2.B"));
    // The fixture takes the first name before the surname, so "Ime" is the old surname. It stays
    // because the surname is field 6 and the line has five.
    EXPECT_EQ(text(old, "prezcov"), QStringLiteral("Ime"));
    EXPECT_EQ(text(old, "oib"), QStringLiteral("12121212121"));
    EXPECT_EQ(text(old, "a1"), QStringLiteral("Ulica"));
    EXPECT_EQ(text(old, "roditelj"), QStringLiteral("Roditelji"));
    EXPECT_EQ(old.date(QStringLiteral("datrod")), QDate(2008, 1, 2));
    EXPECT_EQ(old.integer(QStringLiteral("spol")), 1);
    const store::Row added = pupil(f, cov1, QStringLiteral("13"));
    EXPECT_EQ(text(added, "prezcov"), QStringLiteral("Red"));
    // The line has no field for the sex, and a new pupil then gets 2, while pupil 12 above kept
    // his 1.
    EXPECT_EQ(added.integer(QStringLiteral("spol")), 2);
    EXPECT_TRUE(added.flag(QStringLiteral("statuscov")));
}

TEST(ComparisonValues, ParentsTextInEachForm)
{
    // Each parent is the first name, a space and the surname, and the space stays when one of the
    // two is empty. So "Ana" without a surname and "Kos" without a first name give "Ana ", " i "
    // and " Kos", with two spaces on each side of the "i". A parent with both fields empty is left
    // out, and with no parent at all a single space remains. The last case shows that outer spaces
    // go and that "[", "~" and "}" are read as Š, č and ć.
    const struct {
        const char* fatherFirst;
        const char* fatherSurname;
        const char* motherFirst;
        const char* motherSurname;
        const char* expected;
    } cases[] = {
        {"Ivan", "Kos", "Ana", "Kos", "Ana Kos i Ivan Kos"},
        {"", "", "Ana", "Kos", "Ana Kos"},
        {"Ivan", "Kos", "", "", "Ivan Kos"},
        {"Ivan", "", "", "", "Ivan "},
        {"", "Kos", "Ana", "", "Ana  i  Kos"},
        {"", "", "", "", " "},
        {" [ime ", "~a~i}", "", "", "Šime čačić"},
    };
    for (const auto& c : cases) {
        // The list ends exactly at the mother's surname, field 26. The indexes count from 0, so
        // index 20 is field 21, the father's first name.
        QStringList fields(26);
        fields[0] = QStringLiteral("1");
        fields[20] = QString::fromUtf8(c.fatherFirst);
        fields[22] = QString::fromUtf8(c.fatherSurname);
        fields[23] = QString::fromUtf8(c.motherFirst);
        fields[25] = QString::fromUtf8(c.motherSurname);
        // This variable hides the helper function of the same name until the end of the loop body.
        registry::ComparisonLine line;
        line.fields.assign(fields.begin(), fields.end());
        app::ClassSpelling noClasses;
        EXPECT_EQ(registry::comparisonValues(line, noClasses).value(QStringLiteral("roditelj")).toString(),
                  QString::fromUtf8(c.expected))
            << c.fatherFirst << "|" << c.fatherSurname << "|" << c.motherFirst << "|" << c.motherSurname;
    }
}

TEST_F(ComparisonTest, TheStatusShowsEachLineAndTheFolderIsKeptWithoutASave)
{
    // The line is 307 characters long, 7 before the run of x and 300 in it, so it has to be cut to
    // 250 when shown.
    const QString longLine = QStringLiteral("4,1,A,,") + QString(300, QLatin1Char('x'));
    // The path is the answer the test's user interface gives when the comparison asks for a file,
    // so it must be set before the call.
    f.ui().answer(writeExport(f, QStringLiteral("e.csv"), report({QStringLiteral("3,1,A"), longLine})));
    QStringList shown;
    registry::compareWithRegistry(f.app(), app::Half::First,
                                  [&](const QString& head, int, int) { shown << head; });
    // Three candidate lines, Group1 included, and one last call with an empty text.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("Group1,Razred"));
    EXPECT_EQ(shown[1], QStringLiteral("3,1,A"));
    EXPECT_EQ(shown[2], longLine.left(250));
    EXPECT_EQ(shown[3], QString());  // cleared at the end
    const QString folder = QDir::toNativeSeparators(f.dir()) + QDir::separator();
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korpathplista1")), folder);
    // The second call is made only for its file dialog, whose text must start with the folder kept
    // by the first call.
    f.ui().answer(QString());
    registry::compareWithRegistry(f.app(), app::Half::First, {});
    EXPECT_TRUE(f.ui().last(QStringLiteral("openFile"))->text.startsWith(folder + QLatin1Char('|')));
    f.restart();  // reaches the settings file only with the next save
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korpathplista1")), QString());
    // The two pupils outlive the restart although the folder does not: the comparison writes the
    // register to disk itself, but the setting only in memory.
    EXPECT_EQ(f.table(cov1).count(), 2);
}

TEST_F(ComparisonTest, AFailureHalfwayLeavesTheRegisterAndTheClassesAsBefore)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Staro"), QStringLiteral("Ime"),
               QStringLiteral("1.A"));
    // A finished run would remove this pupil and the empty class name below. Finding both
    // afterwards shows that the clean-up is undone together with the changes to pupils.
    f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
    addClass(QString());
    std::vector<QString> lines;
    // Pupil 1 is on the first of these lines, so his new name is written well before the failure
    // at 150, and "Staro" can come back only by undoing it.
    for (int i = 1; i <= 200; ++i)
        lines.push_back(
            line({QString::number(i), QStringLiteral("5"), QStringLiteral("E"), QStringLiteral("Novo")}));
    // The progress function is called in the middle of the run, which makes it a way to fail
    // there. The error must also reach the caller and not be swallowed by the comparison.
    EXPECT_THROW(compare(lines,
                         [](const QString&, int done, int) {
                             if (done == 150)
                                 throw store::StoreError(QStringLiteral("disk je pun"));
                         }),
                 store::StoreError);
    EXPECT_EQ(f.table(cov1).count(), 2);
    EXPECT_EQ(text(pupil(f, cov1, QStringLiteral("1")), "imecov"), QStringLiteral("Staro"));
    // A list with one empty name, which is not the same as an empty list: the old class row is
    // still there and "5.E" was not added.
    EXPECT_EQ(classNames(), QStringList{QString()});
    // The checks above look at the tables in memory; after the restart the same counts are read
    // from disk, where no part of the run may remain either.
    f.restart();
    EXPECT_EQ(f.table(cov1).count(), 2);
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 1);
}

TEST(ComparisonPupilLine, Field1MustStartWithDigitsThatAreNotAllZero)
{
    // Leading spaces are passed over, then the digits up to the first other character decide.
    // "12abc" gives 12 and counts, "0x1" gives only 0 and does not, and "-5" has no digit at its
    // start. The last number is too large for a 64-bit integer and must still count, so the digits
    // cannot simply be converted to a number and compared with zero.
    const struct {
        const char* field;
        bool pupil;
    } cases[] = {{"1", true},
                 {"007", true},
                 {"  12", true},
                 {"12abc", true},
                 {"0", false},
                 {"000", false},
                 {"", false},
                 {"abc", false},
                 {"-5", false},
                 {"0x1", false},
                 {"99999999999999999999999", true}};
    for (const auto& c : cases)
        EXPECT_EQ(registry::isPupilLine(QString::fromLatin1(c.field)), c.pupil) << c.field;
}

}  // namespace
