/*
 * Decodes a dBase or FoxPro table, and the memo file beside it, from bytes already in memory. The
 * XbaseTable constructor does the structural checks once: header, field list, record count and
 * code page, in that order, throwing XbaseError at the first mismatch. What it stores (header and
 * record lengths, field offsets, the place of the null flags, the code page) is what value() later
 * relies on to index records without checking again. value() finds the record, asks isNull(), then
 * decodes by kind; bytes that make no value become a problem of that one field instead of an
 * exception. Memo fields go through XbaseMemo::text(), whose exceptions value() turns into such
 * problems.
 */
#include "legacy/xbasetable.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace legacy {
namespace {

// Goes through unsigned char because a plain char of 0x80 or more may be negative and would smear
// its sign over the higher bytes. Each byte is widened to quint32 before the shift, so a top byte
// of 0x80 or more does not run into the sign bit of an int. The callers must have checked that
// four bytes are there.
quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] | u[1] << 8);
}

quint32 be32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// The high byte comes first: 0x02 0x00 gives 512, where le16 would give 2. The .fpt memo header
// stores its numbers this way, while the table header is little-endian.
quint16 be16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] << 8 | u[1]);
}

// Joined unsigned and converted last, so eight bytes of 0xFF come out as -1 and negative amounts
// of kind Y keep their sign.
qint64 le64(const char* p) { return qint64(quint64(le32(p)) | quint64(le32(p + 4)) << 32); }

// The bits are put together by shifts, so the result does not depend on the byte order of the
// machine, and copied with memcpy, since reading the integer through a double pointer would be
// undefined behaviour.
double leDouble(const char* p)
{
    const quint64 bits = quint64(le32(p)) | quint64(le32(p + 4)) << 32;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The Julian day number of 1 January 4713 BC is 0; QDate counts days the same way.
QDate fromJulian(qint64 day) { return QDate::fromJulianDay(day); }

// Latin-1 gives one character for each byte, so this cannot fail on stray bytes; they stay in the
// text and make the number or date test fail later.
QString trimmedAscii(QByteArrayView bytes) { return QString::fromLatin1(bytes).trimmed(); }

// The kinds of field this reader knows, and the length each must have where it is fixed.
bool knownKind(char kind, XbaseVariant variant)
{
    switch (kind) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
        return true;
    case 'I':
    case 'Y':
    case 'B':
    case 'T':
    case '0':  // the null flags of the later format
        return variant == XbaseVariant::VisualFoxPro;
    default:
        return false;
    }
}

int fixedLength(char kind, XbaseVariant variant)
{
    // A result of 0 means that no single length is required, and the constructor then skips the
    // comparison. Memo fields of the later format get 0 because two lengths are allowed there; the
    // constructor tests those itself.
    switch (kind) {
    case 'D':
    case 'Y':
    case 'B':
    case 'T':
        return 8;
    case 'I':
        return 4;
    case 'L':
        return 1;
    case 'M':
        return variant == XbaseVariant::VisualFoxPro ? 0 : 10;  // the later format: 4 or 10
    default:
        return 0;
    }
}

}  // namespace

// The text is kept as UTF-8 inside the runtime_error and message() reads it back as UTF-8, so
// Croatian letters survive the round trip.
XbaseError::XbaseError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString codecForMark(quint8 mark)
{
    switch (mark) {
    case 0x00:
        return QStringLiteral("windows-1250");
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
        return QStringLiteral("IBM437");
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
        return QStringLiteral("IBM850");
    case 0x1F:  // the Czech, Hungarian, Polish and Romanian marks of the same DOS code page
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
        return QStringLiteral("IBM852");
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
        return QStringLiteral("windows-1252");
    case 0xC8:
        return QStringLiteral("windows-1250");
    case 0xC9:
        return QStringLiteral("windows-1251");
    case 0xCA:
        return QStringLiteral("windows-1254");
    case 0xCB:
        return QStringLiteral("windows-1253");
    case 0x26:
    case 0x65:
        return QStringLiteral("IBM866");
    default:
        // The empty name is the sign for an unknown mark, and the constructor refuses the table on
        // it, so no text is decoded in a guessed code page.
        return {};
    }
}

// --- the memo file

XbaseMemo::XbaseMemo(const QByteArray& bytes, bool fpt) : data(bytes), foxpro(fpt)
{
    // The header fields read below lie within these 512 bytes, so this test has to come first. It
    // also means that a memo built from bytes is present(), while a default-constructed one is
    // not.
    if (data.size() < 512)
        throw XbaseError(
            QStringLiteral("datoteka je kraća od svog zaglavlja (%1 bajtova, treba 512)").arg(data.size()));
    if (foxpro) {
        blockSize = be16(data.constData() + 6);
        // A size of 0 would place every block at offset 0, so that each reference would read the
        // header as a memo.
        if (blockSize == 0)
            throw XbaseError(QStringLiteral("zaglavlje navodi veličinu bloka 0"));
    } else if (le16(data.constData() + 20) >= 64 && data.at(4) == 0 && data.at(16) == 0x03) {
        // Taken only when all three signs in the header agree; otherwise the preset 512 of the
        // member stays.
        blockSize = le16(data.constData() + 20);  // the dBase IV form names its block size
    }
}

QByteArray XbaseMemo::text(quint32 block) const
{
    // Multiplied in 64 bits, since a large block number times the block size does not fit in 32
    // and could wrap round to a place inside the file. Block 0 is the file's own header and never
    // a memo.
    const qint64 start = qint64(block) * blockSize;
    if (block == 0 || start >= data.size())
        throw XbaseError(
            QStringLiteral("zapis upućuje na blok %1, kojeg u datoteci s bilješkama nema").arg(block));
    const char* p = data.constData() + start;
    const qint64 left = data.size() - start;
    if (foxpro) {
        if (left < 8)
            throw XbaseError(QStringLiteral("blok %1 datoteke s bilješkama je odrezan").arg(block));
        // Here the length leaves out the 8 bytes of the block header, so it is compared with left
        // - 8. The comparison is made in 64 bits before the conversion to qsizetype.
        const quint32 length = be32(p + 4);
        if (qint64(length) > left - 8)
            throw XbaseError(QStringLiteral("bilješka u bloku %1 tvrdi %2 bajtova, a u datoteci ih je %3")
                                 .arg(block)
                                 .arg(length)
                                 .arg(left - 8));
        return QByteArray(p + 8, qsizetype(length));
    }
    if (left >= 8 && quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        // The length includes the 8 header bytes: 20 means 12 bytes of text. A value under 8 would
        // make the subtraction below wrap round, so it is refused.
        const quint32 length = le32(p + 4);  // the block's header counts itself
        if (length < 8 || qint64(length) > left)
            throw XbaseError(QStringLiteral("bilješka u bloku %1 tvrdi %2 bajtova, a u datoteci ih je %3")
                                 .arg(block)
                                 .arg(length)
                                 .arg(left));
        return QByteArray(p + 8, qsizetype(length - 8));
    }
    // dBase III: the text runs to its end mark (0x1A); a memo without one runs to the file's end.
    const void* end = std::memchr(p, 0x1A, size_t(left));
    const qint64 length = end ? static_cast<const char*>(end) - p : left;
    return QByteArray(p, qsizetype(length));
}

// --- the table

XbaseTable::XbaseTable(QByteArray bytes) : data(std::move(bytes))
{
    // The fixed part of the header is read at set positions up to byte 29, so nothing may be read
    // before this test.
    const qint64 size = data.size();
    if (size < 32)
        throw XbaseError(
            QStringLiteral("datoteka ima %1 bajtova, a samo zaglavlje tablice ima 32").arg(size));
    const char* h = data.constData();
    version = quint8(h[0]);
    switch (version) {
    case 0x03:
    case 0x83:
    case 0x8B:
        var = XbaseVariant::DBase3;
        break;
    case 0xF5:
        var = XbaseVariant::FoxPro;
        break;
    case 0x30:
    case 0x31:
    case 0x32:
        var = XbaseVariant::VisualFoxPro;
        break;
    default:
        throw XbaseError(
            QStringLiteral("nepoznata vrsta tablice (prvi bajt 0x%1)").arg(version, 2, 16, QLatin1Char('0')));
    }
    const quint32 records = le32(h + 4);
    headerLength = le16(h + 8);
    recordLength = le16(h + 10);
    codePage = quint8(h[29]);
    // 33 is the least that can hold the 32 fixed bytes and the end mark of the field list. The
    // upper bound is what keeps the reads of the field loop inside the bytes.
    if (headerLength < 33 || headerLength > size)
        throw XbaseError(QStringLiteral("zaglavlje tvrdi duljinu %1, a datoteka ima %2 bajtova")
                             .arg(headerLength)
                             .arg(size));
    if (recordLength < 1)
        throw XbaseError(QStringLiteral("zaglavlje navodi duljinu zapisa %1").arg(recordLength));

    // The field descriptors, 32 bytes each, end with 0x0D inside the header.
    int at = 32;
    // Byte 0 of a record is the deleted mark, so the first field starts at 1. Fields of length 10
    // and 8 get the offsets 1 and 11, and the sum ends at 19, which must equal recordLength below.
    int offset = 1;
    int nullBits = 0;
    for (;;) {
        if (at >= headerLength)
            throw XbaseError(QStringLiteral("popis polja nema svoj završni znak unutar zaglavlja"));
        if (h[at] == 0x0D)
            break;
        // The loop first makes sure that one byte is there for the end mark, and here that a whole
        // descriptor is, before any of it is read.
        if (at + 32 > headerLength)
            throw XbaseError(QStringLiteral("opis polja na mjestu %1 prelazi kraj zaglavlja").arg(at));
        const char* f = h + at;
        XbaseField field;
        // A name may fill all 11 bytes without a closing 0, so the search is bounded and the full
        // width is used when none is found.
        const char* nameEnd = static_cast<const char*>(std::memchr(f, 0, 11));
        field.name = QString::fromLatin1(f, nameEnd ? nameEnd - f : 11).trimmed().toLower();
        field.kind = f[11];
        field.length = quint8(f[16]);
        field.decimals = quint8(f[17]);
        // Left at 0 for the older variants, so none of their fields counts as a system field or
        // gets a null bit.
        field.flags = var == XbaseVariant::VisualFoxPro ? quint8(f[18]) : 0;
        field.offset = offset;
        // A field without a name is shown by its position: the descriptor at 64 is the second, so
        // "2.".
        const QString shown =
            field.name.isEmpty() ? QStringLiteral("%1.").arg((at - 32) / 32 + 1) : field.name;
        if (!knownKind(field.kind, var))
            throw XbaseError(QStringLiteral("polje %1 je nepoznate vrste (bajt 0x%2)")
                                 .arg(shown)
                                 .arg(quint8(field.kind), 2, 16, QLatin1Char('0')));
        if (field.name.isEmpty())
            throw XbaseError(QStringLiteral("polje %1 nema imena").arg(shown));
        const int fixed = fixedLength(field.kind, var);
        // fixedLength() gives 0 for this kind in Visual FoxPro, so the last condition below is the
        // one that rejects lengths other than 4 and 10. A length of 0 is refused for every kind.
        const bool memoLength = field.kind == 'M' && var == XbaseVariant::VisualFoxPro
                                && (field.length == 4 || field.length == 10);
        if ((fixed && field.length != fixed && !memoLength) || field.length == 0
            || (field.kind == 'M' && var == XbaseVariant::VisualFoxPro && !memoLength))
            throw XbaseError(QStringLiteral("polje %1 (%2) ima nemoguću duljinu %3")
                                 .arg(shown, QString(QLatin1Char(field.kind)))
                                 .arg(field.length));
        if ((field.kind == 'N' || field.kind == 'F') && field.decimals >= field.length && field.decimals > 0)
            throw XbaseError(QStringLiteral("polje %1 ima %2 decimala uz duljinu %3")
                                 .arg(shown)
                                 .arg(field.decimals)
                                 .arg(field.length));
        // Bits are handed out in the order of the descriptors, and only to fields that may be
        // null. A field without the flag takes no bit, so counting every field would shift the
        // marks of all later ones.
        if (var == XbaseVariant::VisualFoxPro && (field.flags & 0x02))
            field.nullBit = nullBits++;
        offset += field.length;
        allFields.push_back(field);
        at += 32;
    }
    const int terminator = at;
    if (var == XbaseVariant::VisualFoxPro && headerLength < terminator + 1 + 263)
        throw XbaseError(QStringLiteral("zaglavlje tablice nema mjesta za svoj završni dio od 263 bajta"));
    if (offset != recordLength)
        throw XbaseError(QStringLiteral("zaglavlje navodi duljinu zapisa %1, a polja zajedno imaju %2")
                             .arg(recordLength)
                             .arg(offset));
    for (const XbaseField& f : allFields) {
        if (f.kind == '0' && f.name == QLatin1String("_nullflags")) {
            nullFlagsOffset = f.offset;
            nullFlagsLength = f.length;
        }
        // Left out here, but still counted in the offsets and the record length above.
        if (!f.system() && f.kind != '0')
            visibleFields.push_back(f);
    }
    // Without a _nullflags field the length is 0, so one field that may be null is enough to
    // refuse the table. This test keeps the byte that isNull() reads inside the flags field.
    if (nullBits > nullFlagsLength * 8)
        throw XbaseError(QStringLiteral("tablica ima %1 polja koja mogu biti prazna, a mjesta za %2 oznaka")
                             .arg(nullBits)
                             .arg(nullFlagsLength * 8));

    // Every record the header counts must be in the file; after them at most the end mark.
    const qint64 room = (size - headerLength) / recordLength;
    if (qint64(records) > room)
        throw XbaseError(QStringLiteral("zaglavlje tvrdi %1 zapisa, a datoteka ih sadrži samo %2 cijelih "
                                        "(datoteka je odrezana ili oštećena)")
                             .arg(records)
                             .arg(room));
    // Cannot be negative, because records is at most room by now.
    const qint64 rest = size - headerLength - qint64(records) * recordLength;
    if (rest > 1 || (rest == 1 && h[size - 1] != 0x1A))
        throw XbaseError(
            QStringLiteral("iza %1 zapisa koje zaglavlje navodi ima još %2 bajtova (zaglavlje ne "
                           "broji sve zapise ili je datoteka oštećena)")
                .arg(records)
                .arg(rest));
    // Record numbers are int throughout the class, so the count must fit before it is converted.
    if (records > quint32(std::numeric_limits<int>::max()))
        throw XbaseError(QStringLiteral("zaglavlje tvrdi %1 zapisa").arg(records));
    count = int(records);
    const QString codec = codecName();
    if (codec.isEmpty())
        throw XbaseError(QStringLiteral("nepoznata kodna stranica (oznaka 0x%1 u zaglavlju)")
                             .arg(codePage, 2, 16, QLatin1Char('0')));
    page = codePageNamed(codec);
    // decode() dereferences page without a test, so a table must not come into being without one.
    if (!page)
        throw XbaseError(QStringLiteral("kodna stranica %1 nije poznata programu").arg(codec));
}

bool XbaseTable::hasMemoFields() const
{
    // Goes by the visible fields, so a memo field marked as a system field does not count.
    for (const XbaseField& f : visibleFields)
        if (f.kind == 'M')
            return true;
    return false;
}

const char* XbaseTable::record(int recno) const
{
    // Every access to a record passes here, which makes the bounds test the only one needed. With
    // a header of 97 and records of 19, record 3 starts at 97 + 2 * 19 = 135. The pointer leads
    // into data and is good only as long as the table lives.
    if (recno < 1 || recno > count)
        throw XbaseError(QStringLiteral("zapis %1 ne postoji").arg(recno));
    return data.constData() + headerLength + qint64(recno - 1) * recordLength;
}

bool XbaseTable::deleted(int recno) const { return record(recno)[0] == '*'; }

QString XbaseTable::codecName() const { return codecForMark(codePage); }

QString XbaseTable::decode(const QByteArray& bytes) const { return legacy::decode(*page, bytes); }

bool XbaseTable::isNull(const char* rec, const XbaseField& field) const
{
    if (field.nullBit < 0 || nullFlagsOffset < 0)
        return false;
    // The lowest bit of each byte comes first: bit 10 is in byte 1 under the mask 0x04.
    const quint8 byte = quint8(rec[nullFlagsOffset + field.nullBit / 8]);
    return byte & (1u << (field.nullBit % 8));
}

XbaseValue XbaseTable::value(int recno, const XbaseField& field, const XbaseMemo& memo) const
{
    const char* rec = record(recno);
    // field must come from fields() of this same table: its offset and length are used as they
    // are, and those of another table could reach outside the record.
    const char* p = rec + field.offset;
    const QByteArrayView raw(p, field.length);
    XbaseValue out;
    const bool null = isNull(rec, field);
    switch (field.kind) {
    case 'C': {
        // The text stops at the first 0 byte; blanks that pad the field are not cut here.
        const qsizetype end = raw.indexOf('\0');
        out.value = null ? QString() : decode(raw.first(end < 0 ? raw.size() : end).toByteArray());
        return out;
    }
    case 'N':
    case 'F': {
        const QString text = trimmedAscii(raw);
        // A null or blank number reads as 0.0, so the caller cannot tell it from a stored zero.
        if (null || text.isEmpty()) {
            out.value = 0.0;
            return out;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);  // C locale: a point, never a comma
        if (!ok || !std::isfinite(d))
            out.problem = QStringLiteral("\"%1\" nije broj").arg(text);
        else
            out.value = d;
        return out;
    }
    case 'D': {
        const QString text = trimmedAscii(raw);
        if (null || text.isEmpty() || text == QLatin1String("00000000")) {
            out.value = QDate();
            return out;
        }
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        // Both tests must pass, eight digits and a day of the calendar: "20230229" has the digits,
        // but there was no such day.
        bool digits = text.size() == 8;
        for (QChar c : text)
            digits = digits && c.isDigit();
        if (!digits || !d.isValid())
            out.problem = QStringLiteral("\"%1\" nije mogući datum").arg(text);
        else
            out.value = d;
        return out;
    }
    case 'L': {
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            out.value = true;
            return out;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case ' ':
        case '?':  // never given a value
            out.value = false;
            return out;
        default:
            if (null) {
                out.value = false;
                return out;
            }
            out.problem = QStringLiteral("\"%1\" nije logička vrijednost").arg(QString::fromLatin1(p, 1));
            return out;
        }
    }
    case 'M': {
        quint32 block = 0;
        // Four bytes hold the block number in binary; the longer form holds it as digits padded
        // with blanks. A blank field is accepted and leaves block at 0, which means no memo.
        if (field.length == 4) {
            block = le32(p);
        } else {
            const QString text = trimmedAscii(raw);
            bool ok = text.isEmpty();
            if (!ok)
                block = text.toUInt(&ok);
            if (!ok) {
                out.problem = QStringLiteral("\"%1\" nije broj bloka bilješke").arg(text);
                return out;
            }
        }
        // Comes before the test for the memo file, so a record without a memo gives an empty text
        // even when that file is absent.
        if (null || block == 0) {
            out.value = QString();
            return out;
        }
        if (!memo.present()) {
            out.problem = QStringLiteral("bilješka je u datoteci s bilješkama, koje nema");
            return out;
        }
        // A damaged memo spoils only this value; the caller can go on with the other fields and
        // records.
        try {
            QByteArray text = memo.text(block);
            const qsizetype end = text.indexOf('\0');
            if (end >= 0)
                text.truncate(end);
            out.value = decode(text);
        } catch (const XbaseError& e) {
            out.problem = e.message();
        }
        return out;
    }
    case 'I':
        // The conversion to qint32 restores the sign: four bytes of 0xFF are -1, not 4294967295.
        out.value = null ? 0.0 : double(qint32(le32(p)));
        return out;
    case 'Y':
        // A whole number of ten-thousandths: 123450 is 12.345. Very large amounts lose their last
        // digits in the double.
        out.value = null ? 0.0 : double(le64(p)) / 10000.0;
        return out;
    case 'B': {
        const double d = null ? 0.0 : leDouble(p);
        if (!std::isfinite(d))
            out.problem = QStringLiteral("broj nije konačan");
        else
            out.value = d;
        return out;
    }
    case 'T': {
        // The first half is the Julian day, the second the milliseconds since midnight: 2451545
        // and 43200000 are noon on 1 January 2000. Both at 0 mean empty.
        const quint32 day = le32(p);
        const quint32 ms = le32(p + 4);
        if (null || (day == 0 && ms == 0)) {
            out.value = QDateTime();
            return out;
        }
        const QDate d = fromJulian(day);
        if (!d.isValid() || ms >= 24u * 3600u * 1000u) {
            out.problem = QStringLiteral("nemoguć datum i vrijeme (dan %1, %2 ms)").arg(day).arg(ms);
            return out;
        }
        // Built as UTC so that no local time zone or clock change shifts the stored hour.
        out.value = QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
        return out;
    }
    default:
        out.problem = QStringLiteral("polje nepoznate vrste");
        return out;
    }
}

}  // namespace legacy
