#pragma once
// The registry's list of the pupils of one class: one pupil per line, fields separated by ";", a
// field optionally enclosed in double quotes (a quoted field may hold ";", two double quotes inside
// stand for one). Read into rows of nineteen columns: they take the line's first nineteen fields,
// each cut to the column's width; further fields are ignored. No table and no screen here: bytes
// in, rows out.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace registry {

// The columns of a class file row, in the order of the file's fields.
enum ClassColumn {
    sifracov,
    oib,
    prezime,
    ime,
    datrodc,
    spol,
    otac1,
    otac2,
    majka1,
    majka2,
    mjestorod,
    ziprod,
    drzavarod,
    narod1,
    narod2,
    bo1,
    bo2,
    bo3,
    bo4,
    classColumnCount
};

// The width of each column of a class file row.
const std::array<int, classColumnCount>& classColumnWidths();

struct ClassFileRow {
    std::array<QString, classColumnCount> columns;  // as read, cut to the widths
    QDate datumrod;  // the birth date made from datrodc; null when it gives no valid date

    const QString& operator[](ClassColumn c) const { return columns[size_t(c)]; }
};

// One row per line of the file, in file order.
std::vector<ClassFileRow> readClassFile(const QByteArray& bytes);

// A birth date written yyyy-mm-dd: the text split at "-" into year, month and day, each read as
// the number its leading digits make (leading blanks skipped). Null when they make no valid date.
QDate classFileDate(const QString& text);

}  // namespace registry
