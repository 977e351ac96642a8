#pragma once
// The settings files of the earlier version: memory-variable files (.mem) of the xBase family.
// One entry per variable: a header of 32 bytes (the name in 11 bytes ending with 0, the kind
// letter with its high bit set, the length and the decimals), then the value: a text of the
// length given (ending with 0), a number or a date as an 8-byte double (the date as its Julian
// day), a logical value as one byte. The file ends with 0x1A. A long name (the later format) leaves
// the header's name empty and follows the header with its length in two bytes and its letters.
// Bytes in, values out; every length is checked against the bytes that are there.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace legacy {

struct MemVariable {
    QString name;  // lower case
    char kind = 'C';
    QVariant value;   // QString, double, QDate (null when empty), bool; empty when problem is set
    QString problem;  // why the value cannot be taken; the reading goes on with the next entry
};

struct MemFile {
    std::vector<MemVariable> variables;
    // Set when the entries end before the file does (an entry cut short, an unknown kind whose
    // length cannot be trusted): what was read before it stands.
    QString problem;
};

// Texts are decoded in windows-1250, the code page of the earlier version's settings.
MemFile readMemFile(const QByteArray& bytes);

}  // namespace legacy
