#pragma once
// The writer of every HTML page the program prints: the page is collected line by line and
// written in windows-1250 with a carriage return and line feed before every line, so a page begins
// with an empty line and ends without a line break. A character the code page lacks is written as
// a numeric character reference (&#x2192;), so every name prints as it was typed; control
// characters other than tab, carriage return and line feed are left out, and esc() turns a line
// break in a value into a blank, so a value keeps to its line.
//
// Markup is written as given; every value that comes from the data goes through esc(), so a name
// from an import file can never become markup:
//     page.line(QStringLiteral("<TD>") + Printout::esc(name) + QStringLiteral("</TD>"));

#include "app/helpers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {

class Printout {
public:
    void line(const QString& markup);
    // A line already in the page's encoding, its values escaped and encoded with encode(): for
    // pages of many thousand rows whose markup is mostly the same from row to row.
    void encodedLine(QByteArrayView markup);
    // Appends text to out as line() writes it: windows-1250, references for what the code page
    // lacks, no control characters.
    static void encode(QStringView text, QByteArray& out);
    // The table opening line of the line style; nothing for a style without one.
    void tableOpening(LineStyle style, Border border);

    // A field value as HTML text: &, < and > become their entities.
    static QString esc(const QString& value);

    // The lines written so far, read back from the page's bytes.
    QStringList lines() const;
    const QByteArray& bytes() const { return bytes_; }
    // Room for more bytes of the page, so that a page of many megabytes is not moved as it grows.
    void reserveMore(qsizetype bytes) { bytes_.reserve(bytes_.size() + bytes); }

    // Writes the page safely over path: a failed write leaves the old page as it was. Throws
    // platform::SaveError (a std::runtime_error) with a Croatian message.
    void save(const QString& path) const;

private:
    QByteArray bytes_;  // the page as it is written: each line encoded as it comes
};

}  // namespace app
