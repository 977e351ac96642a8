#pragma once
// The Croatian collation table: each windows-1250 character is replaced by the character at its
// code in the table, so that keys of names sort in Croatian alphabetical order (č after c, ć after
// č, đ after d, š after s, ž after z). The table is read from the working folder's file nsl2mjv.

#include <QByteArray>
#include <QString>

namespace app {

class Collation {
public:
    Collation();  // the built-in Croatian table

    // Reads the table from a file of 256 bytes; throws std::runtime_error when it cannot.
    void load(const QString& path);
    void useBuiltIn();
    QString key(const QString& text) const;
    // The same key as bytes, one per character, into out (text.size() bytes): for keys built in
    // a buffer of their own, without a string made for each.
    void keyInto(QStringView text, char* out) const;

    // The built-in table, as written into new working folders.
    static QByteArray croatianTable();

private:
    QByteArray table;  // 256 bytes
};

inline QString collationFile() { return QStringLiteral("nsl2mjv"); }

}  // namespace app
