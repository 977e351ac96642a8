#pragma once
// Files of the earlier version for the tests: its xBase tables, written at build time by a real
// xBase library of its own (Debian's python3-dbf, see xbasetables.py beside this file), and the
// memory-variable files of its settings, built byte by byte from the published description of
// the format.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace testing_support {

// Copies the tables of one set of the *tables.py files beside the tests ("earlier-school",
// "variants", ...) into folder, each under its name; throws std::runtime_error when the set was
// not written (the build writes them) or a copy fails.
void copyXbaseTables(const QString& set, const QString& folder);

// --- memory-variable files (.mem)

// One variable: the 32-byte header (name in 11 bytes ending with 0, the kind letter + 0x80 at
// byte 11, bytes 12-15 reserved, the length at 16-17 low byte first, the decimals at 17 for
// numbers, 18-31 reserved) followed by its value. A name longer than 10 letters is written the
// later way: an empty name in the header, then its length in two bytes and its letters.
QByteArray memText(const QString& name, const QByteArray& windows1250Text);  // the text ends with 0
QByteArray memNumber(const QString& name, double value, int decimals = 2);   // an 8-byte double
QByteArray memDate(const QString& name, const QDate& date);                  // the Julian day as a double
QByteArray memLogical(const QString& name, bool value);                      // one byte, 1 or 0
QByteArray memEnd();                                                         // the end mark 0x1A

// A folder's file, whole; throws when it cannot be written.
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace testing_support
