/*
 * Reads the bytes of a memory-variable file record by record: a 32-byte header, a long name if the
 * header has none, then a value whose length follows from its kind. Damage that makes the next
 * record's position unknowable sets the problem of the whole result and ends the reading, keeping
 * the variables read so far. A value that is merely impossible sets only its variable's problem,
 * and reading goes on.
 */
#include "legacy/memfile.h"

#include "legacy/codepages.h"

#include <QDate>

#include <cmath>
#include <cstring>

namespace legacy {
namespace {

// Builds the number from its highest byte down, so the result does not depend on the machine's
// byte order or on alignment: 00 00 00 00 00 00 F0 3F gives 1.0.
double leDouble(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | u[i];
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr int headerSize = 32;

}  // namespace

MemFile readMemFile(const QByteArray& bytes)
{
    MemFile out;
    // codePageNamed returns nullptr for a name it lacks, so this dereference relies on the table
    // being there.
    const CodePage& windows1250 = *codePageNamed(u"windows-1250");
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        // Tested only where a record would begin, so a byte 0x1A inside a value does not end the
        // reading. Bytes that simply run out between records are accepted as well.
        if (data[at] == 0x1A)  // the end mark
            return out;
        if (size - at < headerSize) {
            out.problem = QStringLiteral("zapis na mjestu %1 je odrezan (%2 bajtova od 32 za zaglavlje)")
                              .arg(at)
                              .arg(size - at);
            return out;
        }
        const char* h = data + at;
        MemVariable v;
        // The name field has 11 bytes; without a zero byte among them, all 11 belong to the name.
        const char* nameEnd = static_cast<const char*>(std::memchr(h, 0, 11));
        v.name = QString::fromLatin1(h, nameEnd ? nameEnd - h : 11).trimmed().toLower();
        const quint8 kindByte = quint8(h[11]);
        // The high bit is dropped to get the letter: 0xC3 becomes 0x43, which is 'C'.
        v.kind = char(kindByte & 0x7F);
        // Low byte first: 05 01 is 261. Only kind 'C' uses this length.
        const int length = quint8(h[16]) | quint8(h[17]) << 8;
        at += headerSize;
        if (v.name.isEmpty()) {  // a long name after the header
            if (size - at < 2) {
                out.problem = QStringLiteral("duljina dugog imena na mjestu %1 je odrezana").arg(at);
                return out;
            }
            const int nameLength = quint8(data[at]) | quint8(data[at + 1]) << 8;
            at += 2;
            if (nameLength == 0 || size - at < nameLength) {
                out.problem = QStringLiteral("dugo ime na mjestu %1 je odrezano ili prazno").arg(at);
                return out;
            }
            v.name = QString::fromLatin1(data + at, nameLength).trimmed().toLower();
            at += nameLength;
        }
        const bool nameless = v.name.isEmpty();
        if (nameless)
            v.name = QStringLiteral("(%1.)").arg(out.variables.size() + 1);
        qsizetype valueLength = 0;
        switch (v.kind) {
        case 'C':
            valueLength = length;
            break;
        case 'N':
        case 'D':
            valueLength = 8;
            break;
        case 'L':
            valueLength = 1;
            break;
        default:
            // Without a known kind the length of the value cannot be trusted: the rest is not read.
            out.problem =
                QStringLiteral("varijabla %1 je nepoznate vrste (bajt 0x%2); ona i one iza nje nisu "
                               "pročitane")
                    .arg(v.name)
                    .arg(kindByte, 2, 16, QLatin1Char('0'));
            return out;
        }
        // Checked before the value is touched, so the reads below stay inside the bytes.
        if (size - at < valueLength) {
            out.problem = QStringLiteral("vrijednost varijable %1 je odrezana (%2 bajtova od %3)")
                              .arg(v.name)
                              .arg(size - at)
                              .arg(valueLength);
            return out;
        }
        const char* p = data + at;
        at += valueLength;
        switch (v.kind) {
        case 'C': {
            QByteArrayView text(p, valueLength);
            // The text ends at its first zero byte, but the position has already moved past the
            // full stored length, so the next record is found correctly.
            const qsizetype end = text.indexOf('\0');
            if (end >= 0)
                text = text.first(end);
            v.value = decode(windows1250, text);
            break;
        }
        case 'N': {
            const double d = leDouble(p);
            if (std::isfinite(d))
                v.value = d;
            else
                v.problem = QStringLiteral("broj nije konačan");
            break;
        }
        case 'D': {
            const double day = leDouble(p);
            // An empty date is a valid value, a null QDate without a problem, unlike the
            // impossible days below.
            if (day == 0 || (std::isfinite(day) && day >= 1e100)) {  // an empty date
                v.value = QDate();
            } else if (!std::isfinite(day) || day != std::floor(day) || day < 1 || day > 5373484) {
                v.problem = QStringLiteral("nemoguć datum (dan %1)").arg(day);
            } else {
                // The day is a Julian day number: 2451545 gives 1 January 2000. The test above has
                // refused fractions and out-of-range values, so the cast to an integer loses
                // nothing.
                const QDate d = QDate::fromJulianDay(qint64(day));
                if (d.isValid())
                    v.value = d;
                else
                    v.problem = QStringLiteral("nemoguć datum (dan %1)").arg(day);
            }
            break;
        }
        case 'L':
            if (p[0] == 0 || p[0] == 1)
                v.value = p[0] == 1;
            else
                v.problem = QStringLiteral("logička vrijednost %1 nije 0 ni 1").arg(quint8(p[0]));
            break;
        }
        // The value had to be read to get past it, but without a name it is dropped, and this
        // problem replaces one found in the value.
        if (nameless) {
            v.value = QVariant();
            v.problem = QStringLiteral("varijabla nema imena");
        }
        out.variables.push_back(std::move(v));
    }
    return out;
}

}  // namespace legacy
