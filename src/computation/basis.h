#pragma once
// The contribution bases of the calendar year and the list of reported pupils: the one place
// where amounts are computed. The yearly report page and the ministry's workbook both read what
// computeYear() gives.
//
// Amounts are whole cents (qint64). Each step rounds to cents with halves away from zero and no
// total is rounded again, so a figure never depends on binary floating point.

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

namespace app {
class App;
class Collation;
}  // namespace app
namespace store {
class Table;
}

namespace computation {

using Cents = qint64;

// The fixed length of a month (1..12) in days; February counts 28 days in every year.
int monthLength(int month);

// numerator / denominator rounded to a whole number, halves away from zero; denominator > 0.
qint64 divideRounded(qint64 numerator, qint64 denominator);

// An amount as the decimal number it stands for, in millionths: the shortest decimal text that
// reads back as the double, rounded to six places (halves away from zero). Throws
// std::domain_error for infinities and NaN.
qint64 toMillionths(double amount);

// The basis rule for one minimum monthly basis (korosnovica2).
class BasisRule {
public:
    explicit BasisRule(double minimumMonthlyBasis);

    // The minimum monthly basis divided by the month's length, rounded to cents.
    Cents daily(int month) const { return daily_[size_t(month - 1)]; }
    // days × the daily basis: whole cents already, so nothing is left to round.
    Cents monthly(int month, int days) const { return Cents(days) * daily(month); }

private:
    std::array<Cents, 12> daily_{};
};

// One pupil of the list, listed (numbered) or not.
struct ReportedPupil {
    int number = 0;  // 1, 2, 3 ... in list order
    QString code;
    QString oib, firstName, surname;  // from cov2 when the code is there, else from cov1; as stored
    QString class1, class2;  // the class in cov1 and in cov2; empty where the register lacks the pupil
    std::array<int, 12> days{};
    std::array<Cents, 12> bases{};
    int totalDays = 0;
    Cents yearlyBasis = 0;
};

struct YearlyComputation {
    std::array<Cents, 12> dailyBasis{};
    std::vector<ReportedPupil> pupils;  // the listed pupils only, numbered
    std::array<int, 12> monthDays{};
    std::array<Cents, 12> monthBases{};
    int totalDays = 0;
    Cents totalBases = 0;
};

// Called with the code of each pupil of the list as it is worked through, listed or not.
using PupilProgress = std::function<void(const QString& code)>;

// The year's computation over both registers and every row of promet that is not deleted, of
// either period. Filters and cursors of the tables are neither used nor moved. A pupil flagged
// pobrisan counts in cov1 but not in cov2.
YearlyComputation computeYear(const store::Table& cov1, const store::Table& cov2, const store::Table& promet,
                              const app::Collation& yu, double minimumMonthlyBasis,
                              const PupilProgress& progress = {});

// The same on the program's open tables with korosnovica2.
YearlyComputation computeYear(app::App& app, const PupilProgress& progress = {});

}  // namespace computation
