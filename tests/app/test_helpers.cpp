/*
 * Pins down the results of the text, amount and colour helpers with tables of inputs and expected
 * outputs. The amount table feeds a parameterised test, so each of its rows runs and is reported
 * as a test of its own; the other tables are looped over inside one test and name the failing row
 * in the message. Expected texts are compared as UTF-8 strings or as QStrings, so a difference in
 * a single separator or accent fails.
 */
#include <gtest/gtest.h>

#include "app/cp1250.h"
#include "app/helpers.h"

#include <limits>
#include <stdexcept>

using namespace app;

namespace {

// The name becomes part of the test's name through caseName, so it must be unique in the table and
// consist of letters, digits or underscores.
struct AmountCase {
    const char* name;
    double amount;
    const char* text;
};

// One case per length of the unsigned amount (4 to 15 characters), then signs and rounding.
const AmountCase amountCases[] = {
    {"len4", 1.23, "1,23"},
    {"len5", 12.34, "12,34"},
    {"len6", 123.45, "123,45"},
    {"len7", 1234.56, "1.234,56"},
    {"len8", 12345.67, "12.345,67"},
    {"len9", 123456.78, "123.456,78"},
    {"len10", 1234567.89, "1.234.567,89"},
    {"len11", 12345678.9, "12.345.678,90"},
    {"len12", 123456789.01, "123.456.789,01"},
    {"len13", 1234567890.12, "1.234.567.890,12"},
    {"len14", 12345678901.23, "12.345.678.901,23"},
    {"len15", 123456789012.34, "123.456.789.012,34"},
    {"largest", 999999999999.99, "999.999.999.999,99"},
    {"basis", 3321.96, "3.321,96"},
    {"zero", 0.0, "0,00"},
    {"half", 0.5, "0,50"},
    {"million", 1000000.0, "1.000.000,00"},
    {"negative", -3321.96, "-3.321,96"},
    {"negativeHalf", -0.5, "-0,50"},
    {"negativeLargest", -99999999999.99, "-99.999.999.999,99"},
    {"wholeThousands", 1000.0, "1.000,00"},
    // Halves go away from zero as decimal amounts, whatever the nearest double is.
    {"halfCentUp", 1.005, "1,01"},
    {"halfCentUp2", 2.675, "2,68"},
    {"halfCentDown", -1.005, "-1,01"},
    {"eighth", 0.125, "0,13"},
    {"belowHalf", 1.004, "1,00"},
    {"tinyNegativeIsZero", -0.004, "0,00"},
    {"sumOfTenths", 0.1 + 0.2, "0,30"},
    {"daysTimesBasis", 10 * 107.16, "1.071,60"},
    {"productHalf", 3 * 0.335, "1,01"},
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name << " (" << c.amount << ")"; }

class Zarez : public ::testing::TestWithParam<AmountCase> {};

TEST_P(Zarez, WritesThePrintoutForm)
{
    const AmountCase& c = GetParam();
    EXPECT_EQ(amountText(c.amount).toStdString(), c.text) << "amount " << c.amount;
}

// Replaces the running index in the test names, so a failure reads as len7 and not as a number.
std::string caseName(const ::testing::TestParamInfo<AmountCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Amounts, Zarez, ::testing::ValuesIn(amountCases), caseName);

TEST(ZarezCents, GroupsWholeCents)
{
    // The last two digits are the cents, whatever the length, so 101 is 1,01.
    EXPECT_EQ(amountTextCents(101).toStdString(), "1,01");
    // The whole part is 0 and cannot carry the sign, yet the minus must still appear.
    EXPECT_EQ(amountTextCents(-5).toStdString(), "-0,05");
    EXPECT_EQ(amountTextCents(0).toStdString(), "0,00");
    EXPECT_EQ(amountTextCents(123456).toStdString(), "1.234,56");
    EXPECT_EQ(amountTextCents(99999999999999).toStdString(), "999.999.999.999,99");
}

TEST(RoundToCents, RoundsTheDecimalAmount)
{
    // The nearest double to 1.005 lies slightly below it, so multiplying by 100 and rounding would
    // give 100. The expected 101 follows the decimal number as written.
    EXPECT_EQ(roundToCents(1.005), 101);
    EXPECT_EQ(roundToCents(-1.005), -101);
    // This and the next line mark the limit: 0.49 of a cent goes to 0, and exactly half a cent
    // goes up to 1.
    EXPECT_EQ(roundToCents(0.0049), 0);
    EXPECT_EQ(roundToCents(0.005), 1);
    EXPECT_EQ(roundToCents(1e-300), 0);
    EXPECT_EQ(roundToCents(999999999999.99), 99999999999999);
}

TEST(RoundToCents, RefusesWhatIsNoAmount)
{
    // Neither value has a number of cents, and converting them to an integer would be undefined in
    // C++, so an exception is expected.
    EXPECT_THROW(roundToCents(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(roundToCents(std::numeric_limits<double>::infinity()), std::domain_error);
    // This amount is finite, but its 1e22 cents exceed the range of a 64-bit integer, which ends
    // near 9.2e18.
    EXPECT_THROW(amountText(1e20), std::domain_error);
}

TEST(Folder, RemovesWhatDoesNotBelongInAName)
{
    // Unwanted characters are dropped, not replaced: Škola Čakovec loses Š, the space and Č and
    // leaves kolaakovec. A name made up of nothing else gives an empty string, so a caller has to
    // reckon with that result.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Škola Čakovec", "kolaakovec"},
        {"Srednja škola Pula", "SrednjakolaPula"},
        {"  đĐćĆčČžŽšŠ  ", ""},
        {"O.Š. \"Ivan\", 'Zagreb'/Sesvete*", "OIvanZagrebSesvete"},
        // Nothing that leads out of the folder or that a file system refuses stays.
        {"..\\..\\Windows", "Windows"},
        {"../../etc/passwd", "etcpasswd"},
        {"C:\\temp", "Ctemp"},
        {"a?b<c>d|e:f", "abcdef"},
        {"tab\there\nand\rthere\x7f", "tabhereandthere"},
        // Other letters keep their case and their accents.
        {"Éva Müller", "ÉvaMüller"},
        {"Gimnazija-Rijeka_2", "Gimnazija-Rijeka_2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder(QString::fromUtf8(c.name)).toStdString(), c.folder) << "name: " << c.name;
}

TEST(Timestamp14, IsFourteenDigitsOfDateAndTime)
{
    // The order is day, month, year, hour, minute, second. Single digits are padded, so 9:05:03 on
    // 7 March 2026 gives 07 03 2026 09 05 03.
    EXPECT_EQ(timestamp14(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3))).toStdString(), "07032026090503");
    EXPECT_EQ(timestamp14(QDateTime(QDate(2012, 12, 31), QTime(23, 59, 59))).toStdString(), "31122012235959");
}

TEST(RepairCroatianLetters, RepairsTheSevenBitForms)
{
    // In the old seven-bit character set the Croatian letters took the places of brackets and
    // similar signs, so [ stands for Š and { for š. The next check goes through all ten.
    EXPECT_EQ(repairCroatianLetters(QStringLiteral("[ime")), QStringLiteral("Šime"));
    EXPECT_EQ(repairCroatianLetters(QStringLiteral("[]^\\@{}~|`")), QStringLiteral("ŠĆČĐŽšćčđž"));
    EXPECT_EQ(repairCroatianLetters(QStringLiteral("~uli}")), QStringLiteral("čulić"));
    // "@" always means Ž here, whatever it was meant to be.
    EXPECT_EQ(repairCroatianLetters(QStringLiteral("ana@skola.hr")), QStringLiteral("anaŽskola.hr"));
}

TEST(RepairCroatianLetters, RepairsUtf8ReadAsWindows1250)
{
    // Each letter's two UTF-8 bytes as they show in windows-1250.
    const struct {
        // For example ć is C4 87 in UTF-8, and windows-1250 shows those bytes as U+00C4 and
        // U+2021.
        const char16_t* broken;
        const char16_t* letter;
    } cases[] = {
        {u"\u00C4\u2021", u"ć"}, {u"\u0139\u013E", u"ž"}, {u"\u0139\u02C7", u"š"}, {u"\u00C4\u2018", u"đ"},
        {u"\u00C4\u0090", u"Đ"}, {u"\u0139\u00A0", u"Š"}, {u"\u00C4\u2020", u"Ć"}, {u"\u00C4\u015A", u"Č"},
        {u"\u00C4\u0164", u"č"}, {u"\u0139\u02DD", u"Ž"},
    };
    for (const auto& c : cases) {
        const QString broken = QString::fromUtf16(c.broken);
        // The x and y keep the pair away from the ends of the text. The second half of Š is a
        // no-break space, which Qt counts as white space, so trimming could take it there.
        EXPECT_EQ(repairCroatianLetters(QStringLiteral("x") + broken + QStringLiteral("y")),
                  QStringLiteral("x") + QString::fromUtf16(c.letter) + QStringLiteral("y"))
            << QString::fromUtf16(c.letter).toStdString();
    }
}

TEST(RepairCroatianLetters, RepairsAnExportReadThroughTheCodePage)
{
    // The registry's bytes as the importer reads them: UTF-8 decoded as windows-1250.
    EXPECT_EQ(repairCroatianLetters(cp1250::decode("\xC4\x86iro")), QStringLiteral("Ćiro"));
    // The spaces at both ends are gone from the expected text, so the repair also trims, while the
    // single spaces between the names stay.
    EXPECT_EQ(repairCroatianLetters(cp1250::decode(QStringLiteral("  Đurđa Šimić Žužić  ").toUtf8())),
              QStringLiteral("Đurđa Šimić Žužić"));
    // Text that is already right stays as it is.
    EXPECT_EQ(repairCroatianLetters(QStringLiteral("Ana-Marija O'Neil Čačić")),
              QStringLiteral("Ana-Marija O'Neil Čačić"));
}

TEST(CellColours, FirstRuleThatAppliesWins)
{
    // Each row is run through both colour functions. For pupilCellColour the order is deleted,
    // selected, current and then the kind, so a row that is both selected and current is pink.
    // Kind 2 has a shade of its own in each function; the other kinds listed are white.
    const QColor black(0, 0, 0), pink(255, 198, 226), green(222, 255, 222), white(255, 255, 255);
    const struct {
        const char* name;
        int kind;
        bool deleted, selected, current;
        QColor cellColour, pupilCellColour;
    } cases[] = {
        {"deleted beats all", 2, true, true, true, black, black},
        {"selected beats current", 1, false, true, true, green, pink},
        {"selected", 2, false, true, false, QColor(255, 255, 178), pink},
        {"current", 2, false, false, true, green, green},
        {"kind 1", 1, false, false, false, white, white},
        {"kind 2", 2, false, false, false, QColor(255, 255, 178), QColor(255, 255, 222)},
        {"other kind", 3, false, false, false, white, white},
        {"kind 0", 0, false, false, false, white, white},
    };
    for (const auto& c : cases) {
        // The three flags are plain bools in a row, so swapped arguments would still compile; the
        // rows with a single flag set would show it.
        EXPECT_EQ(pupilCellColour(c.kind, c.deleted, c.selected, c.current), c.pupilCellColour) << c.name;
        // cellColour has no selection rule: a selected row shows as if it were not.
        EXPECT_EQ(cellColour(c.kind, c.deleted, c.current), c.cellColour) << c.name;
    }
}

TEST(TableOpeningLine, FollowsTheLineStyle)
{
    // Styles 1 to 3 differ in RULES alone, and 4 is 3 with BORDER=0. Style 5 has no colour, frame
    // or rules, so both border colours give the same line. The numbers 0 and 6 on either side of
    // the range give an empty text.
    const struct {
        int korcrte;
        Border border;
        const char* line;
    } cases[] = {
        {1, Border::Grey,
         R"(<TABLE WIDTH=97% BORDER=1 BORDERCOLOR="#BBBBBB" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=ALL>)"},
        {2, Border::Grey,
         R"(<TABLE WIDTH=97% BORDER=1 BORDERCOLOR="#BBBBBB" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=ROWS>)"},
        {3, Border::Grey,
         R"(<TABLE WIDTH=97% BORDER=1 BORDERCOLOR="#BBBBBB" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=COLS>)"},
        {4, Border::Grey,
         R"(<TABLE WIDTH=97% BORDER=0 BORDERCOLOR="#BBBBBB" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=COLS>)"},
        {5, Border::Grey, R"(<TABLE WIDTH=97% BORDER=0 CELLPADDING=0 CELLSPACING=0>)"},
        {1, Border::Black,
         R"(<TABLE WIDTH=97% BORDER=1 BORDERCOLOR="#000000" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=ALL>)"},
        {4, Border::Black,
         R"(<TABLE WIDTH=97% BORDER=0 BORDERCOLOR="#000000" CELLPADDING=2 CELLSPACING=0 FRAME=BOX RULES=COLS>)"},
        {5, Border::Black, R"(<TABLE WIDTH=97% BORDER=0 CELLPADDING=0 CELLSPACING=0>)"},
        {0, Border::Grey, ""},
        {6, Border::Black, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableOpeningLine(fromSetting<LineStyle>(c.korcrte), c.border).toStdString(), c.line)
            << "korcrte " << c.korcrte;
}

}  // namespace
