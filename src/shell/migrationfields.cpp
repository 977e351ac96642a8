/*
 * Sets the rules by which one xBase field and its values enter the store. A field the store
 * defines is paired by kindsMeet; one it does not define gets its column from columnFor. Each
 * value then goes through fit, which converts it in place and returns a reason when it cannot be
 * kept. The functions share no state, but the columns of columnFor and the conversions of fit must
 * agree.
 */
#include "shell/migrationfields.h"

#include "store/store.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace shell::migrationfields {

using legacy::XbaseField;
using store::Field;
using store::Kind;

namespace {

// Gives the fewest digits that read back as the same double, without an exponent, so a report
// shows 0.1 as 0.1.
QString numberText(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

}  // namespace

bool layoutKnown(const QString& table)
{
    static const QSet<QString> known{QStringLiteral("cov1"), QStringLiteral("cov2"), QStringLiteral("promet"),
                                     QStringLiteral("razredi"), QStringLiteral("grop")};
    return known.contains(table);
}

bool readByTheProgram(const QString& table, const QString& field)
{
    // The pupil's links to receipt types follow the pupil's code and are deleted with the pupil.
    return table == QLatin1String("ljudivp")
           && (field == QLatin1String("scov") || field == QLatin1String("svp")
               || field == QLatin1String("datdel"));
}

QString kindName(char kind)
{
    switch (kind) {
    case 'C':
        return QStringLiteral("tekst (C)");
    case 'M':
        return QStringLiteral("bilješka (M)");
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B':
        return QStringLiteral("broj (%1)").arg(QLatin1Char(kind));
    case 'D':
        return QStringLiteral("datum (D)");
    case 'T':
        return QStringLiteral("datum i vrijeme (T)");
    case 'L':
        return QStringLiteral("logička vrijednost (L)");
    default:
        return QString(QLatin1Char(kind));
    }
}

QString storeKindName(Kind k)
{
    switch (k) {
    case Kind::C:
        return QStringLiteral("tekst (C)");
    case Kind::N:
        return QStringLiteral("broj (N)");
    case Kind::D:
        return QStringLiteral("datum (D)");
    case Kind::L:
        return QStringLiteral("logička vrijednost (L)");
    }
    return {};
}

bool kindsMeet(Kind kind, char xbase)
{
    switch (kind) {
    case Kind::C:
        return xbase == 'C' || xbase == 'M';
    case Kind::N:
        return xbase == 'N' || xbase == 'F' || xbase == 'I' || xbase == 'Y' || xbase == 'B';
    case Kind::D:
        return xbase == 'D' || xbase == 'T';
    case Kind::L:
        return xbase == 'L';
    }
    return false;
}

Field columnFor(const XbaseField& f)
{
    switch (f.kind) {
    case 'C':
        return {f.name, Kind::C, f.length};
    case 'M':
        return {f.name, Kind::C, 10};  // widened to the longest text
    case 'N':
    case 'F':
        return {f.name, Kind::N, f.length, f.decimals};
    case 'I':
        return {f.name, Kind::N, 10, 0};
    case 'Y':
        return {f.name, Kind::N, 19, 4};
    case 'B':
        return {f.name, Kind::N, 20, f.decimals};
    case 'D':
        return {f.name, Kind::D};
    case 'T':
        // No store kind holds a time of day, so it is kept as text, in the form that fit writes.
        return {f.name, Kind::C, 19};  // yyyy-mm-ddThh:mm:ss
    case 'L':
        return {f.name, Kind::L};
    default:
        return {f.name, Kind::C, f.length};
    }
}

// When a reason is returned, v still holds the value as read.
QString fit(const Field& f, bool checked, char xbaseKind, QVariant& v)
{
    switch (f.kind) {
    case Kind::C: {
        if (xbaseKind == 'T') {
            const QDateTime t = v.toDateTime();
            v = t.isValid() ? t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
            return {};
        }
        // Trailing blanks go before measuring, so a padded "abc  " fits a width of 3.
        const QString text = store::rtrim(v.toString());
        // An unchecked text passes at any length, so its column must be wide enough.
        if (checked && text.size() > f.width)
            return QStringLiteral("tekst od %1 znakova ne stane u polje od %2 (\"%3\")")
                .arg(text.size())
                .arg(f.width)
                .arg(text);
        v = text;
        return {};
    }
    case Kind::N: {
        const double d = v.toDouble();
        if (!checked)
            return {};
        const double scale = std::pow(10.0, f.decimals);
        const double rounded = std::round(d * scale) / scale;
        // Tells binary noise from real extra decimals. With 2 decimals, 0.30000000000000004
        // becomes 0.3, while 12.345 is refused. Above 1 the tolerance grows with the number.
        if (std::fabs(rounded - d) > 1e-9 * std::max(1.0, std::fabs(d)))
            return QStringLiteral("broj %1 ima više decimala nego polje (%2)")
                .arg(numberText(d))
                .arg(f.decimals);
        // Width 5 with 2 decimals leaves 3 whole digits: 999.99 fits, 1000 does not. The rounded
        // value is tested, since rounding can carry into a new digit.
        if (std::fabs(rounded) >= std::pow(10.0, f.width - f.decimals))
            return QStringLiteral("broj %1 ne stane u polje od %2 znamenki").arg(numberText(d)).arg(f.width);
        v = rounded;
        return {};
    }
    case Kind::D:
        if (xbaseKind == 'T') {
            const QDateTime t = v.toDateTime();
            // An empty date and time becomes a null date and is no misfit.
            if (!t.isValid()) {
                v = QDate();
                return {};
            }
            // Only midnight can be dropped without loss; 14:30 is refused, even when checked is
            // false.
            if (t.time() != QTime(0, 0))
                return QStringLiteral("datum i vrijeme %1 nije samo datum")
                    .arg(t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
            v = t.date();
        }
        return {};
    case Kind::L:
        return {};
    }
    return {};
}

}  // namespace shell::migrationfields
