#include <gtest/gtest.h>

#include "app/halfyear.h"

using namespace app;

namespace {

// Each half is found again from every name the files and the command line use for it, and its
// months are the ones its register and period code stand for.
TEST(HalfYear, EveryNameLeadsBackToItsHalf)
{
    const struct {
        Half half;
        const char* reg;
        const char* period;
        int listKind;
        const char* firstMonth;
        const char* lastMonth;
    } cases[] = {
        {Half::First, "cov1", "0108", 26, "siječanj", "kolovoz"},
        {Half::Second, "cov2", "0912", 226, "rujan", "prosinac"},
    };
    for (const auto& c : cases) {
        const HalfYear& h = halfYear(c.half);
        EXPECT_EQ(h.registerName, QString::fromLatin1(c.reg));
        EXPECT_EQ(h.period, QString::fromLatin1(c.period));
        EXPECT_EQ(halfOfRegister(h.registerName), c.half);
        EXPECT_EQ(halfOfPeriod(h.period), c.half);
        EXPECT_EQ(halfOfListKind(c.listKind), c.half);
        EXPECT_EQ(halfFromNumber(h.number), c.half);
        const QStringList months = h.monthNames();
        ASSERT_EQ(months.size(), h.months()) << c.reg;
        EXPECT_EQ(months.front(), QString::fromUtf8(c.firstMonth));
        EXPECT_EQ(months.back(), QString::fromUtf8(c.lastMonth));
        EXPECT_FALSE(h.hasMonth(h.firstMonth - 1));
        EXPECT_FALSE(h.hasMonth(h.lastMonth + 1));
    }
    EXPECT_EQ(halfYear(Half::First).lastMonth + 1, halfYear(Half::Second).firstMonth)
        << "the halves cover the year";
}

TEST(HalfYear, UnknownNamesHaveNoHalf)
{
    EXPECT_EQ(halfOfRegister(QStringLiteral("cov3")), std::nullopt);
    EXPECT_EQ(halfOfRegister(QStringLiteral("COV1")), std::nullopt) << "table names are exact";
    EXPECT_EQ(halfOfPeriod(QStringLiteral("0109")), std::nullopt);
    EXPECT_EQ(halfOfPeriod(QString()), std::nullopt);
    // The stored numbers of older screens: anything but 2 (and 226) meant the first half.
    EXPECT_EQ(halfFromNumber(0), Half::First);
    EXPECT_EQ(halfFromNumber(7), Half::First);
    EXPECT_EQ(halfOfListKind(2), Half::First);
}

}  // namespace
