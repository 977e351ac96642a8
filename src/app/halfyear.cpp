/*
 * Answers every question about a half of the year from one constant table, built on first use and
 * kept until the program ends, so references to its rows may be held. Lookups by register name or
 * period report no match for unknown text, whereas those by number or list kind fall back to the
 * first half.
 */
#include "app/halfyear.h"

namespace app {
namespace {

const std::array<HalfYear, 2>& halves()
{
    // The order of the rows matters: halfYear and halfOfListKind pick them by index, 0 for the
    // first half and 1 for the second.
    static const std::array<HalfYear, 2> table{{
        {Half::First, 1, QStringLiteral("cov1"), QStringLiteral("0108"), 1, 8, QStringLiteral("COV1."), 26,
         QStringLiteral("1-8 mj. (siječanj – kolovoz)"), QStringLiteral("duivjp1.html"),
         QStringLiteral("duivjp.html"), QStringLiteral("promet1")},
        {Half::Second, 2, QStringLiteral("cov2"), QStringLiteral("0912"), 9, 12, QStringLiteral("COV2."), 226,
         QStringLiteral("9-12 mj. (rujan – prosinac)"), QStringLiteral("duivjp2.html"),
         QStringLiteral("duivjp2.html"), QStringLiteral("promet2")},
    }};
    return table;
}

}  // namespace

QStringList HalfYear::monthNames() const
{
    QStringList names;
    for (int month = firstMonth; month <= lastMonth; ++month)
        names << monthName(month);
    return names;
}

const HalfYear& halfYear(Half half) { return half == Half::Second ? halves()[1] : halves()[0]; }

Half halfFromNumber(int number) { return number == 2 ? Half::Second : Half::First; }

std::optional<Half> halfOfRegister(const QString& registerName)
{
    // The comparison is exact and case-sensitive: "cov2" gives Second, "COV2" gives nothing.
    for (const HalfYear& h : halves())
        if (registerName == h.registerName)
            return h.half;
    return std::nullopt;
}

std::optional<Half> halfOfPeriod(const QString& period)
{
    for (const HalfYear& h : halves())
        if (period == h.period)
            return h.half;
    return std::nullopt;
}

Half halfOfListKind(int listKind)
{
    return listKind == halves()[1].pickListKind ? Half::Second : Half::First;
}

QString monthName(int month)
{
    static const char* const names[] = {"siječanj", "veljača", "ožujak", "travanj",  "svibanj", "lipanj",
                                        "srpanj",   "kolovoz", "rujan",  "listopad", "studeni", "prosinac"};
    // The range is checked before indexing: 9 reads names[8], "rujan", while 0 and 13 give an
    // empty string.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

}  // namespace app
