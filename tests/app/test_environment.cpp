#include <gtest/gtest.h>

#include "app/environment.h"

namespace {

TEST(Environment, DatesAreReadAsDayMonthYearWithTheTwoDigitYearRule)
{
    struct Case { const char* text; QDate date; bool ok; };
    const Case cases[] = {
        {"03/09/2012", QDate(2012, 9, 3), true},
        {"3/9/12", QDate(2012, 9, 3), true},
        {"01/01/59", QDate(2059, 1, 1), true},
        {"01/01/60", QDate(1960, 1, 1), true},
        {"31.12.99.", QDate(1999, 12, 31), true},
        {"2012-09-03", QDate(2012, 9, 3), true},
        {"", QDate(), true},
        {"  /  /", QDate(), true},
        {"31/02/2012", QDate(), false},
        {"abc", QDate(), false},
    };
    for (const Case& c : cases) {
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
    bool ok = false;
    EXPECT_DOUBLE_EQ(app::parseNumber(QStringLiteral("3.321,96"), &ok), 3321.96);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(app::parseNumber(QStringLiteral("3321.96")), 3321.96);
    app::parseNumber(QStringLiteral("x"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(app::colourOf(8437760), QColor(0, 192, 128));
    EXPECT_EQ(app::settingOf(QColor(255, 128, 0)), 33023);
}

}  // namespace
