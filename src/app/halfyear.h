#pragma once
// The two halves of the school year and everything that differs between them: the pupil register,
// the practice-days period, the months, the trace prefix, the pick-list kind and the output names.
// One table holds it; the screens and rules ask it instead of testing which half they are in.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace app {

enum class Half { First = 1, Second = 2 };

inline constexpr std::array<Half, 2> bothHalves{Half::First, Half::Second};

struct HalfYear {
    Half half;
    int number;            // 1 or 2, as the screens and messages name the half
    QString registerName;  // the pupil register: "cov1", "cov2"
    QString period;        // the practice-days period code and folder: "0108", "0912"
    int firstMonth;
    int lastMonth;
    QString trace;            // the pupil screens' name in trace labels: "COV1.", "COV2."
    int pickListKind;         // the list kind of the pupil pick list: 26, 226
    QString monthsText;       // the half as the screens label it: "1-8 mj. (siječanj – kolovoz)"
    QString daysEntryList;    // the days-entry list of the pupil list: "duivjp1.html", "duivjp2.html"
    QString classPupilsList;  // the pupils of a class from the class page: "duivjp.html", "duivjp2.html"
    QString entryScreen;      // the entry screen's object name: "promet1", "promet2"

    int months() const { return lastMonth - firstMonth + 1; }
    bool hasMonth(int month) const { return month >= firstMonth && month <= lastMonth; }
    // The month columns drawn shaded on the entry screen: January, March, May, July; September,
    // November.
    bool shaded(int month) const { return (month - firstMonth) % 2 == 0; }
    QStringList monthNames() const;  // the names of the half's months, in order
};

const HalfYear& halfYear(Half half);

// The stored or typed number of a half: 2 is the second, anything else the first.
Half halfFromNumber(int number);
// The half of a register name ("cov1", "cov2") or a period code ("0108", "0912"); none for others.
std::optional<Half> halfOfRegister(const QString& registerName);
std::optional<Half> halfOfPeriod(const QString& period);
// The half of a pupil pick-list kind: 226 the second, anything else the first.
Half halfOfListKind(int listKind);

// The name of a month (1 "siječanj" ... 12 "prosinac"); empty outside 1 to 12.
QString monthName(int month);

}  // namespace app
