// Whether a value of the earlier tables fits the store's field: texts by their length without
// trailing blanks, numbers by their digits and decimals, dates of a date and time only at midnight;
// the fields that nothing reads are converted and never refused.

#include <gtest/gtest.h>

#include "shell/migrationfields.h"

#include <QDateTime>

namespace {

using namespace shell::migrationfields;
using store::Field;
using store::Kind;

// Each case runs fit on one value and compares its answer with the expected problem text, which is
// empty when the value fits. The converted value is compared only for the cases that fit, so the
// stored column of a refused case is never looked at.
TEST(MigrationFields, AValueFitsItsFieldOrSaysWhyNot)
{
    // The last numbers of a field are its width and its decimals. The width of a number counts the
    // decimals too: iznos with 8 and 2 leaves six digits before the point, so 123456.78 just fits
    // and 1000000 does not. The sign takes no digit, since -99 fits a width of 2.
    const Field name{QStringLiteral("imecov"), Kind::C, 5};
    const Field days{QStringLiteral("dana1"), Kind::N, 2, 0};
    const Field amount{QStringLiteral("iznos"), Kind::N, 8, 2};
    const Field when{QStringLiteral("datdel"), Kind::D};
    const struct {
        const char* name;
        Field field;
        // False stands for a field that nothing reads: the same six letters that are refused for a
        // width of 5 then come back whole, not cut.
        bool checked;
        char kind;
        QVariant value;
        QString problem;  // empty: fits
        QVariant stored;
    } cases[] = {
        {"text at its width, blanks after it",
         name,
         true,
         'C',
         QStringLiteral("Ivana   "),
         {},
         QStringLiteral("Ivana")},
        {"text one letter too long",
         name,
         true,
         'C',
         QStringLiteral("Ivanka"),
         QStringLiteral("tekst od 6 znakova ne stane u polje od 5 (\"Ivanka\")"),
         {}},
        {"a memo into a text field", name, true, 'M', QStringLiteral("Ana"), {}, QStringLiteral("Ana")},
        {"a field nothing reads keeps its long text",
         name,
         false,
         'C',
         QStringLiteral("Ivanka"),
         {},
         QStringLiteral("Ivanka")},
        {"days at the top of their field", days, true, 'N', 99.0, {}, 99.0},
        {"a negative number", days, true, 'N', -99.0, {}, -99.0},
        {"days past their field",
         days,
         true,
         'N',
         100.0,
         QStringLiteral("broj 100 ne stane u polje od 2 znamenki"),
         {}},
        {"a half day", days, true, 'N', 3.5, QStringLiteral("broj 3.5 ima više decimala nego polje (0)"), {}},
        {"an amount with its two decimals", amount, true, 'Y', 123456.78, {}, 123456.78},
        {"an amount with three decimals",
         amount,
         true,
         'F',
         1.125,
         QStringLiteral("broj 1.125 ima više decimala nego polje (2)"),
         {}},
        {"an amount past six digits",
         amount,
         true,
         'N',
         1000000.0,
         QStringLiteral("broj 1000000 ne stane u polje od 8 znamenki"),
         {}},
        {"a date and time at midnight",
         when,
         true,
         'T',
         QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC),
         {},
         QDate(2024, 3, 1)},
        {"a date and time with its hour",
         when,
         true,
         'T',
         QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC),
         QStringLiteral("datum i vrijeme 01/03/2024 09:30:00 nije samo datum"),
         {}},
        {"an empty date and time", when, true, 'T', QDateTime(), {}, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fit writes the converted value back into its argument, so it gets a copy and the table
        // of cases stays as it is.
        QVariant v = c.value;
        EXPECT_EQ(fit(c.field, c.checked, c.kind, v), c.problem);
        if (c.problem.isEmpty()) {
            EXPECT_EQ(v, c.stored);
        }
    }
}

TEST(MigrationFields, KindsMeetWhereAValueCanBeTakenAsItIs)
{
    // The store's kind comes first and the letter of the earlier table second. A match here speaks
    // only of kinds: a date and time meets a date field, yet fit still refuses one at 09:30.
    EXPECT_TRUE(kindsMeet(Kind::C, 'M'));
    EXPECT_TRUE(kindsMeet(Kind::N, 'I'));
    EXPECT_TRUE(kindsMeet(Kind::N, 'B'));
    EXPECT_TRUE(kindsMeet(Kind::D, 'T'));
    EXPECT_FALSE(kindsMeet(Kind::C, 'N')) << "a code written as a number is no text of the store";
    EXPECT_FALSE(kindsMeet(Kind::L, 'C'));
    EXPECT_FALSE(kindsMeet(Kind::D, 'C'));
    // The last four checks go by name: a table for layoutKnown, a table and one of its fields for
    // readByTheProgram.
    EXPECT_TRUE(layoutKnown(QStringLiteral("promet")));
    EXPECT_FALSE(layoutKnown(QStringLiteral("joppd")));
    EXPECT_TRUE(readByTheProgram(QStringLiteral("ljudivp"), QStringLiteral("scov")));
    EXPECT_FALSE(readByTheProgram(QStringLiteral("vp"), QStringLiteral("imevp")));
}

}  // namespace
