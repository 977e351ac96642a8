#pragma once
// The tables of the earlier version of the program: xBase table files (.dbf) of dBase III,
// FoxPro 2.x and Visual FoxPro, with their memo files (.dbt, .fpt). Bytes in, records out: every
// length, offset and count of a header is checked against the bytes that are really there, and a
// file that does not hold what its header says is refused with the cause in words. No file is
// opened here; the caller reads the bytes and names the file in its message.

#include "legacy/codepages.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace legacy {

// A table or memo file that cannot be read; the message says why, without the file's name.
class XbaseError : public std::runtime_error {
public:
    explicit XbaseError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class XbaseVariant {
    DBase3,        // 0x03, with memo 0x83 (dBase IV: 0x8B)
    FoxPro,        // FoxPro 2.x with memo 0xF5; without memo it says 0x03 as dBase III does
    VisualFoxPro,  // 0x30, 0x31, 0x32: the backlink area after the fields, field flags
};

struct XbaseField {
    QString name;  // lower case, as the store names its fields
    char kind = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;    // within the record, after the deleted mark
    quint8 flags = 0;  // Visual FoxPro: 0x01 system field, 0x02 may be null, 0x04 binary
    int nullBit = -1;  // Visual FoxPro: the bit of the field in _NullFlags, -1 when it has none
    bool system() const { return flags & 0x01; }
};

// The memo file of a table, checked as a whole: its header and block size; each memo is checked
// when it is read.
class XbaseMemo {
public:
    XbaseMemo() = default;
    // fpt: the FoxPro form (big-endian block header, block size in the header); otherwise the
    // dBase form (.dbt: 512-byte blocks, text up to the end mark; dBase IV blocks with a length).
    XbaseMemo(const QByteArray& bytes, bool fpt);
    bool present() const { return !data.isEmpty(); }
    // The bytes of the memo that starts at block; throws XbaseError when they are not in the file.
    QByteArray text(quint32 block) const;

private:
    QByteArray data;
    bool foxpro = false;
    quint32 blockSize = 512;
};

// A value as read: text (QString), number (double), date (QDate, null when empty), date and time
// (QDateTime, invalid when empty), logical (bool). problem is set, and value empty, when the
// bytes do not make a value of the field's kind (a number of "***", an impossible date).
struct XbaseValue {
    QVariant value;
    QString problem;
};

class XbaseTable {
public:
    // Reads the header and the field list and checks that every record is in the bytes.
    explicit XbaseTable(QByteArray bytes);

    XbaseVariant variant() const { return var; }
    quint8 versionByte() const { return version; }
    quint8 codePageMark() const { return codePage; }
    bool hasMemoFields() const;
    // The fields of the records, system fields (the null flags) left out.
    const std::vector<XbaseField>& fields() const { return visibleFields; }
    int recordCount() const { return count; }

    // Record numbers run from 1 to recordCount().
    bool deleted(int recno) const;
    // The value of one field of one record; texts and memos are decoded in the table's code page
    // (windows-1250 when the header names none). A memo field needs the memo; without one its
    // value is a problem.
    XbaseValue value(int recno, const XbaseField& field, const XbaseMemo& memo) const;

    // The name of the code page of the header's mark ("windows-1250" when it has none, empty for
    // a mark this reader does not know).
    QString codecName() const;

private:
    const char* record(int recno) const;
    bool isNull(const char* rec, const XbaseField& field) const;
    QString decode(const QByteArray& bytes) const;

    QByteArray data;
    XbaseVariant var = XbaseVariant::DBase3;
    quint8 version = 0;
    quint8 codePage = 0;
    int count = 0;
    int headerLength = 0;
    int recordLength = 0;
    std::vector<XbaseField> allFields;
    std::vector<XbaseField> visibleFields;
    int nullFlagsOffset = -1;
    int nullFlagsLength = 0;
    const CodePage* page = nullptr;
};

// The code page of a header's code-page mark: windows-1250 for 0 (none), empty when unknown.
QString codecForMark(quint8 mark);

}  // namespace legacy
