#pragma once
// Tables of the earlier version for the tests, written by a real xBase library of its own:
// Debian's python3-dbf (run with /usr/bin/python3 on xbasetables.py beside this file), and the
// memory-variable files of its settings, built byte by byte from the published description of
// the format.

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace testing_support {

// One table for python3-dbf: path, type ("db3", "fp", "vfp"), codepage ("cp1250", "cp852"),
// fields ("scov C(10); datrod D"), records, deleted (1-based), optionally mark (a code-page byte
// written over the header's). Values: strings, numbers, booleans, null, xbaseDate, xbaseTime.
struct XbaseTableSpec {
    QString path;
    QString type = QStringLiteral("fp");
    QString codepage = QStringLiteral("cp1250");
    QString fields;
    QJsonArray records = {};
    QList<int> deleted = {};
    int mark = -1;
};

QJsonObject xbaseDate(const QDate& d);
QJsonObject xbaseTime(const QDateTime& t);

// Writes the tables in one run of python3-dbf; throws std::runtime_error with its errors.
void writeXbaseTables(const std::vector<XbaseTableSpec>& tables);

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
