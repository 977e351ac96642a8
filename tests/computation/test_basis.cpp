// The basis rule in cents and the list of reported pupils over both registers and both periods.

#include <gtest/gtest.h>

#include "testfolder.h"

#include "app/app.h"
#include "computation/basis.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

using computation::BasisRule;
using computation::Cents;
using computation::computeYear;
using computation::ReportedPupil;
using computation::YearlyComputation;
using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

TEST(BasisRule, MonthLengthsAreFixedWithFebruaryAt28)
{
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(computation::monthLength(m), lengths[m - 1]) << "month " << m;
    EXPECT_THROW(computation::monthLength(13), std::out_of_range);
}

TEST(BasisRule, FiguresOfTheMinimumBasis3321_96)
{
    const BasisRule rule(3321.96);
    const struct {
        int month;
        int days;
        Cents expected;
    } cases[] = {
        {1, 1, 10716},   {3, 1, 10716}, {8, 1, 10716},   {12, 1, 10716},  // months of 31 days
        {4, 1, 11073},   {9, 1, 11073}, {11, 1, 11073},                   // months of 30 days
        {2, 1, 11864},                                                    // February, any year
        {1, 10, 107160}, {2, 7, 83048}, {9, 22, 243606}, {1, 0, 0},      {12, 99, 1060884},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule.monthly(c.month, c.days), c.expected)
            << "month " << c.month << ", " << c.days << " days";
    EXPECT_EQ(rule.monthly(1, 10) + rule.monthly(2, 7), 190208);
}

TEST(BasisRule, HalvesRoundAwayFromZeroOnTheDecimalNotTheDouble)
{
    // 31,155 / 31 is 1,005 exactly: the double quotient lies just below, the rule gives 1,01.
    EXPECT_EQ(BasisRule(31.155).daily(1), 101);
    // 0,45 / 30 is 0,015: 0,02.
    EXPECT_EQ(BasisRule(0.45).daily(4), 2);
    // 3321,95 / 28 is 118,6410...: 118,64; / 30 is 110,7316...: 110,73.
    EXPECT_EQ(BasisRule(3321.95).daily(2), 11864);
    EXPECT_EQ(BasisRule(3321.95).daily(9), 11073);
    // Below zero the half goes down.
    EXPECT_EQ(BasisRule(-31.155).daily(1), -101);

    const struct {
        qint64 n, d, q;
    } divisions[] = {{5, 2, 3},   {-5, 2, -3}, {4, 3, 1}, {5, 3, 2},
                     {-7, 2, -4}, {7, 7, 1},   {0, 9, 0}, {14, 4, 4}};
    for (const auto& c : divisions)
        EXPECT_EQ(computation::divideRounded(c.n, c.d), c.q) << c.n << " / " << c.d;

    const struct {
        double amount;
        qint64 millionths;
    } amounts[] = {
        {3321.96, 3321960000}, {0.1 + 0.2, 300000}, {1.0000005, 1000001}, {-2.5, -2500000}, {0, 0}};
    for (const auto& c : amounts)
        EXPECT_EQ(computation::toMillionths(c.amount), c.millionths) << c.amount;
    EXPECT_THROW(computation::toMillionths(std::nan("")), std::domain_error);
}

// A working folder with pupils in both registers and rows in both periods.
struct ReportedList : ::testing::Test {
    TestFolder f;
    void SetUp() override { f.start(); }

    int pupil(const QString& reg, const QString& code, const QString& first, const QString& surname,
              const QString& cls, const QString& oib, const QVariantMap& more = {})
    {
        QVariantMap m = more;
        m[QStringLiteral("oib")] = oib;
        return f.addPupil(reg, code, first, surname, cls, m);
    }
    // A row of promet with days by month.
    int row(const QString& period, const QString& code, std::initializer_list<std::pair<int, int>> days)
    {
        QVariantMap v{{QStringLiteral("sobr"), period},
                      {QStringLiteral("scov"), code},
                      {QStringLiteral("svp"), QStringLiteral("20")}};
        for (const auto& [month, n] : days)
            v[QStringLiteral("dana%1").arg(month)] = n;
        return f.table(QStringLiteral("promet")).append(v);
    }
    YearlyComputation year() { return computeYear(f.app()); }
    // The listed codes in list order, "1,2,4" (readable when a comparison fails).
    static std::string codes(const YearlyComputation& y)
    {
        QStringList out;
        for (const ReportedPupil& p : y.pupils)
            out << p.code;
        return out.join(QLatin1Char(',')).toStdString();
    }
};

TEST_F(ReportedList, EveryCaseOfTheRegistersAndRows)
{
    // In both registers: classes of both, names and OIB of cov2.
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"), QStringLiteral("1.A"),
          QStringLiteral("01234567890"));
    pupil(cov2, QStringLiteral("1"), QStringLiteral("Ana Marija"), QStringLiteral("Babić"),
          QStringLiteral("2.A"), QStringLiteral("01234567899"));
    // Only in cov2.
    pupil(cov2, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Čulić"), QStringLiteral("2.B"),
          QStringLiteral("22222222222"));
    // Only in cov1, with no days at all.
    pupil(cov1, QStringLiteral("3"), QStringLiteral("Eva"), QStringLiteral("Anić"), QStringLiteral("1.B"),
          QStringLiteral("33333333333"));
    // A code in both registers under different surnames: listed once, at the first place (Dodig).
    pupil(cov1, QStringLiteral("4"), QStringLiteral("Lea"), QStringLiteral("Zorić"), QStringLiteral("1.A"),
          QStringLiteral("44444444444"));
    pupil(cov2, QStringLiteral("4"), QStringLiteral("Lea"), QStringLiteral("Dodig"), QStringLiteral("2.A"),
          QStringLiteral("44444444444"));
    // Only in cov1, with two rows of one period and days of zero in a third row.
    pupil(cov1, QStringLiteral("5"), QStringLiteral("Marko"), QStringLiteral("Šimić"), QStringLiteral("1.C"),
          QStringLiteral("55555555555"));

    row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 10}, {2, 7}});
    row(QStringLiteral("0912"), QStringLiteral("1"), {{9, 22}});
    row(QStringLiteral("0912"), QStringLiteral("2"), {{10, 3}});
    row(QStringLiteral("0108"), QStringLiteral("3"), {});
    row(QStringLiteral("0108"), QStringLiteral("4"), {{3, 1}});
    row(QStringLiteral("0108"), QStringLiteral("5"), {{1, 2}});
    row(QStringLiteral("0108"), QStringLiteral("5"), {{1, 3}, {4, 1}});
    row(QStringLiteral("0108"), QStringLiteral("5"), {});
    row(QStringLiteral("0108"), QStringLiteral("99"), {{1, 20}});  // in neither register
    row(QStringLiteral("0108"), QString(), {{1, 5}});              // a blank row with days

    const YearlyComputation y = year();
    // By surname then first name: Anić (no days), Babić, Čulić, Dodig, Šimić.
    ASSERT_EQ(codes(y), "1,2,4,5");
    for (size_t i = 0; i < y.pupils.size(); ++i)
        EXPECT_EQ(y.pupils[i].number, int(i) + 1) << "numbers run without gaps";

    const ReportedPupil& both = y.pupils[0];
    EXPECT_EQ(both.firstName, QStringLiteral("Ana Marija"));
    EXPECT_EQ(both.oib, QStringLiteral("01234567899"));
    EXPECT_EQ(both.class1, QStringLiteral("1.A"));
    EXPECT_EQ(both.class2, QStringLiteral("2.A"));
    EXPECT_EQ(both.days[0], 10);
    EXPECT_EQ(both.days[1], 7);
    EXPECT_EQ(both.days[8], 22);
    EXPECT_EQ(both.bases[0], 107160);
    EXPECT_EQ(both.bases[1], 83048);
    EXPECT_EQ(both.bases[8], 243606);
    EXPECT_EQ(both.totalDays, 39);
    EXPECT_EQ(both.yearlyBasis, 107160 + 83048 + 243606);

    const ReportedPupil& second = y.pupils[1];
    EXPECT_TRUE(second.class1.isEmpty()) << "only in cov2";
    EXPECT_EQ(second.class2, QStringLiteral("2.B"));

    const ReportedPupil& twoNames = y.pupils[2];
    EXPECT_EQ(twoNames.surname, QStringLiteral("Dodig"));
    EXPECT_EQ(twoNames.class1, QStringLiteral("1.A"));

    const ReportedPupil& rows = y.pupils[3];
    EXPECT_EQ(rows.days[0], 5) << "two rows of one pupil count together";
    EXPECT_EQ(rows.days[3], 1);
    EXPECT_TRUE(rows.class2.isEmpty()) << "only in cov1";

    // Totals over the listed pupils only: code 99 and the blank row take no part.
    EXPECT_EQ(y.monthDays[0], 15);
    EXPECT_EQ(y.monthBases[0], 15 * 10716);
    EXPECT_EQ(y.totalDays, 39 + 3 + 1 + 6);
    Cents sum = 0;
    for (const ReportedPupil& p : y.pupils)
        sum += p.yearlyBasis;
    EXPECT_EQ(y.totalBases, sum);
    EXPECT_EQ(y.dailyBasis[1], 11864);
}

TEST_F(ReportedList, DeletedRecordsFiltersAndTheRemovedFlag)
{
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"), QStringLiteral("1.A"),
          QStringLiteral("1"));
    const int gone = pupil(cov1, QStringLiteral("2"), QStringLiteral("Bor"), QStringLiteral("Bilić"),
                           QStringLiteral("1.A"), QStringLiteral("2"));
    f.table(cov1).remove(gone);
    // pobrisan: kept in cov1, taken out of cov2.
    pupil(cov1, QStringLiteral("3"), QStringLiteral("Cvita"), QStringLiteral("Car"), QStringLiteral("1.A"),
          QStringLiteral("3"), {{QStringLiteral("pobrisan"), true}});
    pupil(cov2, QStringLiteral("4"), QStringLiteral("Dora"), QStringLiteral("Dujić"), QStringLiteral("2.A"),
          QStringLiteral("4"), {{QStringLiteral("pobrisan"), true}});
    pupil(cov2, QStringLiteral("3"), QStringLiteral("Cvita"), QStringLiteral("Car"), QStringLiteral("2.A"),
          QStringLiteral("33"), {{QStringLiteral("pobrisan"), true}});
    row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 1}});
    row(QStringLiteral("0108"), QStringLiteral("2"), {{1, 1}});
    row(QStringLiteral("0108"), QStringLiteral("3"), {{1, 1}});
    row(QStringLiteral("0912"), QStringLiteral("4"), {{9, 1}});
    const int deletedRow = row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 50}});
    f.table(QStringLiteral("promet")).remove(deletedRow);

    // Filters and orders that screens left on the tables change nothing, and nothing is moved.
    store::Table& promet = f.table(QStringLiteral("promet"));
    promet.setFilter(QStringLiteral("sobr=\"0912\""), [](const store::Row& r) {
        return r.text(QStringLiteral("sobr")) == QLatin1String("0912");
    });
    promet.setOrder(QStringLiteral("porecov"));
    promet.first();
    const int stood = promet.recno();
    f.table(cov1).setFilter(QStringLiteral("none"), [](const store::Row&) { return false; });
    f.table(cov2).setFilter(QStringLiteral("none"), [](const store::Row&) { return false; });

    const YearlyComputation y = year();
    ASSERT_EQ(codes(y), "1,3");
    EXPECT_EQ(y.pupils[0].days[0], 1) << "the deleted row does not count";
    EXPECT_EQ(y.pupils[1].oib, QStringLiteral("3")) << "cov2's record of a removed pupil is not read";
    EXPECT_TRUE(y.pupils[1].class2.isEmpty());
    EXPECT_EQ(promet.recno(), stood);
    EXPECT_EQ(promet.order(), QStringLiteral("porecov"));
    EXPECT_TRUE(promet.hasFilter());
}

TEST_F(ReportedList, OrderByCollationKeyOfSurnameAndFirstNameAtTheirWidths)
{
    // Kos Zoran before Kosa Ana: the surname is compared at its full width first.
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Kosa"), QStringLiteral("1.A"),
          QString());
    pupil(cov1, QStringLiteral("2"), QStringLiteral("Zoran"), QStringLiteral("Kos"), QStringLiteral("1.A"),
          QString());
    // Croatian letters: č after c, ć after č, đ after d, š after s, ž after z; case aside.
    pupil(cov2, QStringLiteral("3"), QStringLiteral("Iva"), QStringLiteral("Ćosić"), QStringLiteral("2.A"),
          QString());
    pupil(cov2, QStringLiteral("4"), QStringLiteral("Iva"), QStringLiteral("Čop"), QStringLiteral("2.A"),
          QString());
    pupil(cov1, QStringLiteral("5"), QStringLiteral("Iva"), QStringLiteral("cvek"), QStringLiteral("1.A"),
          QString());
    pupil(cov1, QStringLiteral("6"), QStringLiteral("Iva"), QStringLiteral("Žagar"), QStringLiteral("1.A"),
          QString());
    pupil(cov1, QStringLiteral("7"), QStringLiteral("Iva"), QStringLiteral("Zec"), QStringLiteral("1.A"),
          QString());
    for (int code = 1; code <= 7; ++code)
        row(QStringLiteral("0108"), QString::number(code), {{5, 1}});
    EXPECT_EQ(codes(year()), "5,4,3,2,1,7,6");
}

TEST_F(ReportedList, RegistersAndRowsInDifferentOrdersFindEveryCode)
{
    // Codes 1..20 in cov1 from the first, 11..40 in cov2 from the last, rows in a scattered order and
    // two rows for some codes: more codes than either register holds, none where the one read
    // before it would have it.
    const auto surname = [](int code) { return QStringLiteral("P%1").arg(code, 2, 10, QLatin1Char('0')); };
    for (int code = 1; code <= 20; ++code)
        pupil(cov1, QString::number(code), QStringLiteral("Ana"), surname(code), QStringLiteral("1.A"),
              QStringLiteral("1%1").arg(code));
    for (int code = 40; code >= 11; --code)
        pupil(cov2, QString::number(code), QStringLiteral("Ana"), surname(code), QStringLiteral("2.A"),
              QStringLiteral("2%1").arg(code));
    for (int i = 0; i < 41; ++i) {
        const int code = 1 + (i * 17) % 41;  // 41 is code 41, in neither register
        row(QStringLiteral("0108"), QString::number(code), {{1 + code % 8, code}});
        if (code % 3 == 0)
            row(QStringLiteral("0912"), QString::number(code), {{9, 1}});
    }

    const YearlyComputation y = year();
    ASSERT_EQ(y.pupils.size(), 40u);
    for (int code = 1; code <= 40; ++code) {
        const ReportedPupil& p = y.pupils[size_t(code - 1)];
        ASSERT_EQ(p.code, QString::number(code));
        EXPECT_EQ(p.days[size_t(code % 8)], code) << code;
        EXPECT_EQ(p.days[8], code % 3 == 0 ? 1 : 0) << code;
        EXPECT_EQ(p.totalDays, code + (code % 3 == 0 ? 1 : 0)) << code;
        EXPECT_EQ(p.oib, QStringLiteral("%1%2").arg(code > 10 ? 2 : 1).arg(code)) << code;
        EXPECT_EQ(p.class1, code <= 20 ? QStringLiteral("1.A") : QString()) << code;
        EXPECT_EQ(p.class2, code > 10 ? QStringLiteral("2.A") : QString()) << code;
    }
}

TEST_F(ReportedList, LongNamesThatAgreeFarIntoTheirWidth)
{
    // Surnames that agree in their first 34 letters, then names and codes that part pupils of one
    // surname: the order reaches past the first bytes of the key.
    const QString stem = QStringLiteral("Horvat").leftJustified(34, QLatin1Char('x'));
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), stem + QStringLiteral("b"), QStringLiteral("1.A"),
          QString());
    pupil(cov1, QStringLiteral("2"), QStringLiteral("Ana"), stem + QStringLiteral("a"), QStringLiteral("1.A"),
          QString());
    pupil(cov1, QStringLiteral("3"), QStringLiteral("Ana"), stem, QStringLiteral("1.A"), QString());
    pupil(cov1, QStringLiteral("9"), QStringLiteral("Ana Marija"), stem + QStringLiteral("a"),
          QStringLiteral("1.A"), QString());
    pupil(cov1, QStringLiteral("10"), QStringLiteral("Ana Marija"), stem + QStringLiteral("a"),
          QStringLiteral("1.A"), QString());
    pupil(cov1, QStringLiteral("11"), QStringLiteral("Ana"), stem + QStringLiteral("a"),
          QStringLiteral("1.A"), QString());
    for (const char* code : {"1", "2", "3", "9", "10", "11"})
        row(QStringLiteral("0108"), QString::fromLatin1(code), {{2, 1}});
    // The stem alone (padded with blanks) first; equal names by code as text: 10 before 9.
    EXPECT_EQ(codes(year()), "3,11,2,10,9,1");
}

TEST_F(ReportedList, ALongListOrdersAsItsKeysCompare)
{
    // Groups too large to sort by comparison alone, at every depth of the key: surnames that begin
    // alike or are each other's beginnings, Croatian letters, one name shared by many pupils (told
    // apart by codes of different lengths), and surnames that agree far past the carried bytes.
    const QStringList surnames{QStringLiteral("Horvat"),
                               QStringLiteral("Horvatić"),
                               QStringLiteral("Hor"),
                               QStringLiteral("Kovač"),
                               QStringLiteral("Kovačević"),
                               QStringLiteral("Čop"),
                               QStringLiteral("Ćosić"),
                               QStringLiteral("cvek"),
                               QStringLiteral("Horvatović Kovačević"),
                               QStringLiteral("Horvatović Kovačevići")};
    const QStringList firstNames{QStringLiteral("Ana"), QStringLiteral("Ana Marija"), QStringLiteral("Ivo"),
                                 QStringLiteral("Šime"), QStringLiteral("Đuro")};
    std::mt19937 random(7);
    std::set<int> used;
    struct Expected {
        QString surname, first, code;
    };
    std::vector<Expected> pupils;
    while (pupils.size() < 700) {
        const int code = int(random() % (random() % 2 ? 99999 : 999)) + 1;
        if (!used.insert(code).second)
            continue;
        // A quarter of them share the longest surname and one of two first names, which part at
        // the first name's fifth letter: past the 24th byte of the key.
        const bool crowd = pupils.size() % 4 == 0;
        const QString surname = crowd ? surnames.last() : surnames[qsizetype(random() % surnames.size())];
        const QString first = crowd ? firstNames[qsizetype(pupils.size() % 8 / 4)]
                                    : firstNames[qsizetype(random() % firstNames.size())];
        pupils.push_back({surname, first, QString::number(code)});
        pupil(random() % 2 ? cov1 : cov2, pupils.back().code, first, surname, QStringLiteral("1.A"),
              QString());
        row(QStringLiteral("0108"), pupils.back().code, {{1, 1}});
    }

    // The order by the collation keys of the names padded alike, then by the code as text.
    const app::Collation& yu = f.app().yu;
    const auto key = [&](const Expected& p) {
        return std::make_tuple(yu.key(p.surname.leftJustified(24)), yu.key(p.first.leftJustified(12)),
                               p.code);
    };
    std::sort(pupils.begin(), pupils.end(),
              [&](const Expected& a, const Expected& b) { return key(a) < key(b); });
    QStringList expected;
    for (const Expected& p : pupils)
        expected << p.code;
    EXPECT_EQ(codes(year()), expected.join(QLatin1Char(',')).toStdString());
}

TEST_F(ReportedList, ProgressNamesEveryCodeOnceListedOrNot)
{
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"), QStringLiteral("1.A"),
          QString());
    pupil(cov2, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Zorić"), QStringLiteral("2.A"),
          QString());
    pupil(cov2, QStringLiteral("2"), QStringLiteral("Bor"), QStringLiteral("Bilić"), QStringLiteral("2.A"),
          QString());
    QStringList seen;
    const YearlyComputation y = computeYear(f.app(), [&](const QString& code) { seen << code; });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(y.pupils.empty());
    EXPECT_EQ(y.totalDays, 0);
    EXPECT_EQ(y.totalBases, 0);
}

}  // namespace
