/*
 * Checks how the program reads and writes dates, numbers, colours and amounts in Croatian form.
 * The two reading tests run tables of typed texts, in which refused input stands beside accepted
 * input, and each failure message names the text concerned.
 */
#include <gtest/gtest.h>

#include "app/environment.h"

namespace {

// Two-digit years up to 59 fall in the 2000s and from 60 in the 1900s. Undivided digits work with
// six or eight, not seven. An empty field is accepted as a null date, whereas 31 February is
// refused.
TEST(Environment, DatesAreReadAsDayMonthYearWithTheTwoDigitYearRule)
{
    struct Case {
        const char* text;
        QDate date;
        bool ok;
    };
    const Case cases[] = {
        {"03/09/2012", QDate(2012, 9, 3), true},
        {"3/9/12", QDate(2012, 9, 3), true},
        {"01/01/59", QDate(2059, 1, 1), true},
        {"01/01/60", QDate(1960, 1, 1), true},
        {"31.12.99.", QDate(1999, 12, 31), true},
        {"2012-09-03", QDate(2012, 9, 3), true},
        {"", QDate(), true},
        {"  /  /", QDate(), true},
        {"05032009", QDate(2009, 3, 5), true},
        {"050399", QDate(1999, 3, 5), true},
        {"5.3.09", QDate(2009, 3, 5), true},
        {"5. 3. 2009.", QDate(2009, 3, 5), true},
        {"31/02/2012", QDate(), false},
        {"31022009", QDate(), false},
        {"0503200", QDate(), false},
        {"abc", QDate(), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if parseDate leaves ok
        // unset.
        bool ok = !c.ok;
        EXPECT_EQ(app::parseDate(QString::fromLatin1(c.text), &ok), c.date) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(app::formatDate(QDate(2012, 9, 3)), QStringLiteral("03/09/2012"));
    EXPECT_EQ(app::formatDate(QDate()), QString());
}

TEST(Environment, NumbersUseTheDecimalCommaAndThousandsPoints)
{
    EXPECT_EQ(app::formatNumber(3321.96, 2), QStringLiteral("3.321,96"));
    // Red is the lowest byte of the stored number: 8437760 is 128 * 65536 + 192 * 256 + 0, and
    // 33023 below is 128 * 256 + 255.
    EXPECT_EQ(app::colourOf(8437760), QColor(0, 192, 128));
    EXPECT_EQ(app::settingOf(QColor(255, 128, 0)), 33023);
}

TEST(Environment, AmountsAreReadAsACroatianUserTypesThem)
{
    struct Case {
        const char* text;
        // No value means that the text is refused, which differs from an amount of 0.
        std::optional<qint64> cents;
    };
    const Case cases[] = {
        {"3321,15", 332115},         {"3.321,15", 332115},
        {"3321.15", 332115},         {"3 321,15", 332115},
        {"3\u00a0321,15", 332115},   {"3321", 332100},
        {"3.321", 332100},  // three digits after the mark: thousands
        {"3,321", 332100},           {"1.234.567,8", 123456780},
        {"1,234,567.89", 123456789}, {"0,5", 50},
        {"  4567,8 ", 456780},       {"-12,30", -1230},
        {"", std::nullopt},          {"3.32.1", std::nullopt},
        {"3.321.15", std::nullopt},  // the decimal mark between thousands too
        {"33.21,15", std::nullopt},  {"3321,", std::nullopt},
        {",15", std::nullopt},       {"3321,155", std::nullopt},  // a group of three after four digits
        {"3321,1555", std::nullopt}, {"12a", std::nullopt},
        {"3..321", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::readAmount(QString::fromUtf8(c.text)), c.cents) << c.text;
}

}  // namespace
