/*
 * Places the prepared xBase tables in a test's folder and builds .mem files in memory. A .mem file
 * is made by joining the results of memText(), memNumber(), memDate() and memLogical(), adding
 * memEnd() last and passing the whole to writeBytes().
 */
#include "xbasefixture.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <stdexcept>

namespace testing_support {

void copyXbaseTables(const QString& set, const QString& folder)
{
    const QDir written(QStringLiteral(VESKORA_XBASE_TABLES "/") + set);
    const QStringList names = written.entryList(QDir::Files);
    // A missing folder lists as empty too, so both cases end here.
    if (names.isEmpty())
        throw std::runtime_error("no tables of the set " + set.toStdString() + " in " + VESKORA_XBASE_TABLES);
    for (const QString& name : names) {
        const QString to = QDir(folder).filePath(name);
        // QFile::copy() does not overwrite, so a table already in folder also throws.
        if (!QFile::copy(written.filePath(name), to))
            throw std::runtime_error("cannot copy " + name.toStdString() + " into " + folder.toStdString());
    }
}

namespace {

QByteArray header(const QString& name, char kind, int length, int decimals)
{
    QByteArray h(32, '\0');
    const QByteArray letters = name.toLatin1();
    const bool longName = letters.size() > 10;
    if (!longName)
        std::memcpy(h.data(), letters.constData(), size_t(letters.size()));  // bytes 0-10, ending with 0
    h[11] = char(quint8(kind) | 0x80);                                       // C3, CE, C4, CC
    h[16] = char(length & 0xFF);                                             // the length, low byte
    // A text of 299 bytes has length 300, or 0x012C: byte 16 gets 0x2C and byte 17 gets 0x01.
    h[17] = char(kind == 'C' ? (length >> 8) & 0xFF : decimals);             // its high byte, or decimals
    if (longName) {
        h.append(char(letters.size() & 0xFF));
        h.append(char(letters.size() >> 8));
        h.append(letters);
    }
    return h;
}

QByteArray doubleBytes(double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof d);
    QByteArray out;
    // Shifting makes the order the same on any machine: 1.0 becomes six zero bytes, then F0 3F.
    for (int i = 0; i < 8; ++i)
        out.append(char((bits >> (8 * i)) & 0xFF));  // low byte first
    return out;
}

}  // namespace

QByteArray memText(const QString& name, const QByteArray& windows1250Text)
{
    // The length counts the closing 0, so an empty text has length 1.
    return header(name, 'C', int(windows1250Text.size()) + 1, 0) + windows1250Text + QByteArray(1, '\0');
}

QByteArray memNumber(const QString& name, double value, int decimals)
{
    return header(name, 'N', 8, decimals) + doubleBytes(value);
}

QByteArray memDate(const QString& name, const QDate& date)
{
    // An invalid date is written as day 0.
    return header(name, 'D', 8, 0) + doubleBytes(date.isValid() ? double(date.toJulianDay()) : 0.0);
}

QByteArray memLogical(const QString& name, bool value)
{
    return header(name, 'L', 1, 0) + QByteArray(1, value ? '\1' : '\0');
}

QByteArray memEnd() { return QByteArray(1, '\x1A'); }

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace testing_support
