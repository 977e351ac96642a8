#include "app/helpers.h"

#include "app/cp1250.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

qint64 roundToCents(double amount)
{
    if (!std::isfinite(amount))
        throw std::domain_error("Iznos nije broj.");

    // A double holds 15 significant decimal digits faithfully; reading the amount through those
    // digits gives the decimal number that was meant (1.005, not 1.00499999999999989...), which
    // is then rounded exactly, in integers.
    char text[32];
    const auto written =
        std::to_chars(std::begin(text), std::end(text), amount, std::chars_format::scientific, 14);
    const std::string_view s(text, static_cast<size_t>(written.ptr - text));  // "-d.ddddddddddddddde+XX"

    const bool negative = s.front() == '-';
    qint64 digits = 0;  // the 15 significant digits as one integer
    size_t i = negative ? 1 : 0;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.')
            digits = digits * 10 + (s[i] - '0');
    int exponent = 0;
    std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);

    // amount = digits * 10^(exponent - 14), so cents = digits * 10^(exponent - 12).
    qint64 cents = 0;
    const int scale = exponent - 12;
    if (scale >= 0) {
        if (scale > 3)  // beyond 10^16 cents: far outside any amount of the program
            throw std::domain_error("Iznos je prevelik.");
        cents = digits;
        for (int k = 0; k < scale; ++k)
            cents *= 10;
    } else if (-scale <= 18) {
        qint64 divisor = 1;
        for (int k = 0; k < -scale; ++k)
            divisor *= 10;
        cents = digits / divisor;
        if ((digits % divisor) * 2 >= divisor)  // halves away from zero
            ++cents;
    }
    return negative ? -cents : cents;
}

QString amountTextCents(qint64 cents)
{
    // Written from the right into a small buffer: the yearly report formats a few hundred
    // thousand amounts.
    const bool negative = cents < 0;
    quint64 magnitude = negative ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    char16_t text[32];
    int at = 32;
    for (int decimal = 0; decimal < 2; ++decimal, magnitude /= 10)
        text[--at] = char16_t(u'0' + magnitude % 10);
    text[--at] = u',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            text[--at] = u'.';
        text[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (negative)
        text[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + at), 32 - at);
}

QString amountText(double amount) { return amountTextCents(roundToCents(amount)); }

QString folder(const QString& name)
{
    static const QString removed = QStringLiteral(" šđčćžŠĐČĆŽ\"',./*\\:?<>|");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        if (!control && !removed.contains(c))
            out += c;
    }
    return out;
}

QString timestamp14(const QDateTime& moment) { return moment.toString(QStringLiteral("ddMMyyyyHHmmss")); }

namespace {

// The two wrong forms of each Croatian letter that imported text may carry.
struct Repair {
    QString from;
    QString to;
};

const std::vector<Repair>& repairs()
{
    static const std::vector<Repair> table = [] {
        std::vector<Repair> t;
        // The 7-bit Yugoslav variant of ISO 646 (YUSCII), in which the letters took the places of
        // brackets and other signs.
        const std::pair<char, char16_t> yuscii[] = {
            {'[', u'Š'}, {']', u'Ć'}, {'^', u'Č'}, {'\\', u'Đ'}, {'@', u'Ž'},
            {'{', u'š'}, {'}', u'ć'}, {'~', u'č'}, {'|', u'đ'},  {'`', u'ž'},
        };
        for (const auto& [sign, letter] : yuscii)
            t.push_back({QString(QLatin1Char(sign)), QString(QChar(letter))});
        // The two UTF-8 bytes of each letter read as two windows-1250 characters.
        for (const char16_t letter : {u'ć', u'ž', u'š', u'đ', u'Đ', u'Š', u'Ć', u'Č', u'č', u'Ž'}) {
            const QString l(QChar{letter});
            t.push_back({cp1250::decode(l.toUtf8()), l});
        }
        return t;
    }();
    return table;
}

}  // namespace

QString repairCroatianLetters(const QString& text)
{
    QString out = text.trimmed();
    for (const auto& r : repairs())
        out.replace(r.from, r.to);
    return out;
}

namespace {

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor currentRow(222, 255, 222);
const QColor selectedPupil(255, 198, 226);

}  // namespace

QColor cellColour(int kind, bool deleted, bool current)
{
    if (deleted)
        return black;
    if (current)
        return currentRow;
    return kind == 2 ? QColor(255, 255, 178) : white;
}

QColor pupilCellColour(int kind, bool deleted, bool selected, bool current)
{
    if (deleted)
        return black;
    if (selected)
        return selectedPupil;
    if (current)
        return currentRow;
    return kind == 2 ? QColor(255, 255, 222) : white;
}

QString tableOpeningLine(LineStyle style, Border border)
{
    const QString colour = border == Border::Grey ? QStringLiteral("#BBBBBB") : QStringLiteral("#000000");
    const auto ruled = [&](int width, const char* rules) {
        return QStringLiteral("<TABLE WIDTH=97% BORDER=%1 BORDERCOLOR=\"%2\" CELLPADDING=2 CELLSPACING=0 "
                              "FRAME=BOX RULES=%3>")
            .arg(width)
            .arg(colour, QLatin1String(rules));
    };
    switch (style) {
    case LineStyle::Grid:
        return ruled(1, "ALL");
    case LineStyle::Horizontal:
        return ruled(1, "ROWS");
    case LineStyle::Vertical:
        return ruled(1, "COLS");
    case LineStyle::NoLines:
        return ruled(0, "COLS");
    case LineStyle::Compact:
        return QStringLiteral("<TABLE WIDTH=97% BORDER=0 CELLPADDING=0 CELLSPACING=0>");
    default:
        return {};
    }
}

}  // namespace app
