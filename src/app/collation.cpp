#include "app/collation.h"

#include "app/cp1250.h"
#include "platform/readwhole.h"

#include <QFile>
#include <stdexcept>

namespace app {
namespace {

// The Croatian alphabet, each letter one rank; lower and upper case share it.
const QString alphabet = QStringLiteral("ABCČĆDĐEFGHIJKLMNOPQRSŠTUVWXYZŽ");

int letterRank(QChar c)
{
    const QChar up = c.toUpper();
    int r = alphabet.indexOf(up);
    if (r >= 0)
        return r;
    // Other accented letters of the code page sort with their base letter (á with a, ł with l).
    if (up == QChar(0x0141))
        return alphabet.indexOf(QLatin1Char('L'));
    if (c == QChar(0x00DF))
        return alphabet.indexOf(QLatin1Char('S'));
    const QString dec = up.decomposition();
    if (!dec.isEmpty() && dec.at(0).isLetter())
        return alphabet.indexOf(dec.at(0));
    return -1;
}

}  // namespace

QByteArray Collation::croatianTable()
{
    QByteArray t(256, '\0');
    int other = 0x60;  // characters that are neither letters nor below 'A' sort after the letters
    for (int b = 0; b < 256; ++b) {
        const QChar c = cp1250::decode(QByteArray(1, char(b))).at(0);
        const int rank = letterRank(c);
        if (rank >= 0)
            t[b] = char(0x41 + rank);
        else if (b < 0x41)
            t[b] = char(b);
        else
            t[b] = char(other++);
    }
    return t;
}

Collation::Collation() : table(croatianTable()) {}

void Collation::useBuiltIn() { table = croatianTable(); }

void Collation::load(const QString& path)
{
    QByteArray data;
    try {
        data = platform::readWholeFile(path, 256);  // a table is 256 bytes: more is no table
    } catch (const platform::ReadError& e) {
        if (e.failure() != platform::ReadFailure::TooLarge)
            throw std::runtime_error(
                QStringLiteral("Datoteka %1 ne postoji ili se ne može pročitati.").arg(path).toStdString());
    }
    if (data.size() != 256)
        throw std::runtime_error(
            QStringLiteral("Datoteka %1 nije ispravna tablica poretka.").arg(path).toStdString());
    table = data;
}

QString Collation::key(const QString& text) const
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    for (QChar c : text)
        *o++ = QLatin1Char(table[cp1250::byte(c)]);
    return out;
}

void Collation::keyInto(QStringView text, char* out) const
{
    for (QChar c : text)
        *out++ = table[cp1250::byte(c)];
}

}  // namespace app
