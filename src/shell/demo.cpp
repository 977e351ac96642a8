// The demo school of `veskora init DIR --demo` and `make run`: a made-up vocational school with five
// classes, about forty pupils in each half of the year and practice days for several months.
#include "shell/workfolder.h"

#include "app/settings.h"
#include "store/store.h"

#include <QDate>
#include <QDir>

namespace shell {
namespace {

// These lists hold letters outside ASCII, so pick reads them as UTF-8.
const char* const firstNamesM[] = {"Ivan",  "Luka",  "Marko",   "Josip",    "Petar",   "Matej",
                                   "Filip", "Karlo", "Ante",    "Tomislav", "Domagoj", "Nikola",
                                   "Šime",  "Đuro",  "Čedomir", "Bruno"};
const char* const firstNamesF[] = {"Ana",      "Ivana",  "Lucija", "Petra", "Marija", "Ema", "Sara", "Lana",
                                   "Katarina", "Željka", "Mia",    "Nika",  "Dora",   "Lea", "Maša", "Tea"};
const char* const surnames[] = {"Horvat",  "Kovačević", "Babić",     "Marić",    "Jurić",    "Novak",
                                "Kovačić", "Knežević",  "Vuković",   "Marković", "Petrović", "Matić",
                                "Tomić",   "Pavlović",  "Božić",     "Blažević", "Grgić",    "Pavić",
                                "Šarić",   "Živković",  "Đurić",     "Čolić",    "Lovrić",   "Perić",
                                "Radić",   "Žagar",     "Šimunović", "Ćosić"};
// The order matters: pupils are spread over the classes by their number, and the 5 in that
// calculation is the length of this list.
const char* const classes[] = {"1.A", "1.B", "2.A", "3.A", "3.B"};
const char* const streets[] = {"Ulica Ružica", "Krešimirova", "Zvonimirova",      "Ulica Đure Šporera",
                               "Vukovarska",   "Trg Žabica",  "Ulica Ivana Zajca"};

// A small deterministic generator, so every demo folder is the same.
struct Dice {
    // The fixed start value makes the sequence repeatable. Each roll advances it, so a roll added,
    // removed or moved changes everything drawn after it.
    unsigned state = 20121;
    int roll(int n)
    {
        // Unsigned arithmetic wraps on overflow, which the generator relies on; with a signed
        // state this would be undefined.
        state = state * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat after short cycles. The
        // result runs from 0 to n - 1, so n must be above zero. With a 32-bit state the first draw
        // gives 47978, and roll(2) returns 0.
        return int((state >> 16) % unsigned(n));
    }
};

// N is taken from the array itself, so a list can grow without a count to correct, though a new
// length changes what is drawn.
template <size_t N>
QString pick(const char* const (&list)[N], Dice& dice)
{
    return QString::fromUtf8(list[dice.roll(int(N))]);
}

QString oibOf(int n)
{
    // Eleven digits with a valid ISO 7064 check digit, so the demo OIBs look like real ones.
    QString digits = QStringLiteral("%1").arg(3141592653LL + n * 7919LL, 10, 10, QLatin1Char('0')).right(10);
    // For n = 0 the digits are 3141592653. The remainder starts at 10; the first digit gives (10 +
    // 3) % 10 = 3, doubled 6, the next (6 + 1) % 10 = 7, doubled 14 and reduced to 3. After the
    // last digit it is 2, so the check digit is 11 - 2 = 9.
    int a = 10;
    for (QChar c : digits) {
        a = (a + c.digitValue()) % 10;
        // A zero counts as 10 in this scheme; left at zero, the doubling would lose it.
        if (a == 0)
            a = 10;
        a = (a * 2) % 11;
    }
    // The remainder is between 1 and 10 here, so 11 - a is between 1 and 10, and the 10 is written
    // as 0.
    const int check = (11 - a) % 10;
    return digits + QString::number(check);
}

}  // namespace

// Saves the settings and colours into the folder first, then fills the tables of its database.
// Rows are only appended and nothing is cleared beforehand, so it is meant for a new folder.
void fillDemoSchool(const QString& dir)
{
    QDir d(dir);
    app::Settings s;
    // The defaults come first so that the school's own values are laid over them.
    s.setDefaults();
    s.set(QStringLiteral("korime1"), QStringLiteral("Strukovna škola Kvarner"));
    s.set(QStringLiteral("korime2a"), QStringLiteral("Ulica Ružica 12"));
    s.set(QStringLiteral("korime2b"), QStringLiteral("51000 Rijeka"));
    // Repeats korime2a and korime2b joined by a blank; a change to one of those belongs here too.
    s.set(QStringLiteral("korime2"), QStringLiteral("Ulica Ružica 12 51000 Rijeka"));
    s.set(QStringLiteral("kormjesto"), QStringLiteral("Rijeka"));
    s.set(QStringLiteral("korumjestu"), QStringLiteral("Rijeci"));
    // The school takes number 0 and the pupils start at 1, so no pupil shares its OIB.
    s.set(QStringLiteral("koroib"), oibOf(0));
    s.set(QStringLiteral("korosoba"), QStringLiteral("Marija Šimić"));
    s.set(QStringLiteral("kortelefon"), QStringLiteral("051 123 456"));
    s.set(QStringLiteral("koremail"), QStringLiteral("tajnistvo@ss-kvarner.example"));
    s.set(QStringLiteral("korgodina"), QStringLiteral("2026"));
    s.save(d.filePath(app::settingsFile()));
    s.saveColours(d.filePath(app::coloursFile()));

    store::Store st(dir);
    st.openDatabase();
    store::Table& razredi = st.open(QStringLiteral("razredi"));
    store::Table& promet = st.open(QStringLiteral("promet"));
    // Index 0 is the register that goes with period 0108, index 1 the one that goes with 0912.
    store::Table* regs[] = {&st.open(QStringLiteral("cov1")), &st.open(QStringLiteral("cov2"))};
    store::Transaction tx(st);
    for (const char* c : classes)
        razredi.append({{QStringLiteral("razred"), QString::fromLatin1(c)}});

    Dice dice;
    const int pupils = 42;
    for (int n = 1; n <= pupils; ++n) {
        const bool female = dice.roll(2) == 0;
        const QString first = female ? pick(firstNamesF, dice) : pick(firstNamesM, dice);
        const QString surname = pick(surnames, dice);
        // Whole-number division cuts the 42 pupils into five consecutive groups: n = 9 gives 40 /
        // 42 = 0, n = 10 gives 45 / 42 = 1, and n = 42 gives 205 / 42 = 4, the last index.
        const QString cls = QString::fromLatin1(classes[(n - 1) * 5 / pupils]);
        // Days stop at 28 so that every month, February included, gives a valid date; the years
        // run from 2008 to 2010.
        const QDate born(2008 + dice.roll(3), 1 + dice.roll(12), 1 + dice.roll(28));
        // The code scov is the pupil's number as text, and the rows of promet below carry the same
        // one.
        QVariantMap pupil{
            {QStringLiteral("scov"), QString::number(n)},
            {QStringLiteral("imecov"), first},
            {QStringLiteral("prezcov"), surname},
            {QStringLiteral("razred"), cls},
            {QStringLiteral("statuscov"), dice.roll(8) != 0},
            {QStringLiteral("selekt"), dice.roll(3) == 0},
            {QStringLiteral("datrod"), born},
            {QStringLiteral("oib"), oibOf(n)},
            {QStringLiteral("spol"), female ? 2 : 1},
            {QStringLiteral("roditelj"), pick(firstNamesM, dice) + QStringLiteral(" i ")
                                             + pick(firstNamesF, dice) + QLatin1Char(' ') + surname},
            {QStringLiteral("sgrop"), QStringLiteral("03735")},
            {QStringLiteral("zip"), QStringLiteral("51000")},
            {QStringLiteral("a1"), QStringLiteral("Rijeka")},
            {QStringLiteral("a2"),
             pick(streets, dice) + QLatin1Char(' ') + QString::number(1 + dice.roll(60))},
            {QStringLiteral("a6"), QStringLiteral("Rijeka")},
        };
        // Most pupils are in both halves of the year under the same code, as the registry gives them;
        // the last few leave after the summer and a few new ones come in the autumn.
        if (n <= pupils - 4)
            regs[0]->append(pupil);
        // Numbers 1 to 3 are only in cov1, 39 to 42 only in cov2, and the 35 between them in both.
        if (n > 3) {
            // Drawn again, so the mark in the second register does not depend on the first; the
            // other fields stay the same.
            pupil[QStringLiteral("selekt")] = dice.roll(3) == 0;
            regs[1]->append(pupil);
        }
        // Adds one row of promet for a pupil and period, with a dana field for each month of the
        // range, holding 4 to 18 days.
        auto days = [&](const char* period, int fromMonth, int toMonth) {
            QVariantMap row{{QStringLiteral("sobr"), QString::fromLatin1(period)},
                            {QStringLiteral("scov"), QString::number(n)},
                            {QStringLiteral("prezcov"), surname},
                            {QStringLiteral("imecov"), first},
                            {QStringLiteral("razred"), cls},
                            {QStringLiteral("svp"), QStringLiteral("20")}};
            for (int m = fromMonth; m <= toMonth; ++m)
                row[QStringLiteral("dana%1").arg(m)] = (m == 7 || m == 8) ? 0 : 4 + dice.roll(15);
            promet.append(row);
        };
        // The first part repeats the condition of the register, so no pupil gets practice days in
        // a half without being entered there. Every sixth pupil is left out on purpose, and every
        // seventh below, so some registered pupils have no row.
        if (n <= pupils - 4 && n % 6 != 0)
            days("0108", 1, 6);
        if (n > 3 && n % 7 != 0)
            days("0912", 9, 11);
    }
    // Classes, pupils and practice rows all belong to the one transaction that ends here.
    tx.commit();
}

}  // namespace shell
