#pragma once
// The writer of every HTML page the program prints: the page is collected line by line and
// written in windows-1250 with a carriage return and line feed before every line, so a page begins
// with an empty line and ends without a line break. Characters the code page lacks become '?'.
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
    // The table opening line of the line style korcrte; nothing for a style without one.
    void tableOpening(int korcrte, Border border);

    // A field value as HTML text: &, < and > become their entities.
    static QString esc(const QString& value);

    const QStringList& lines() const { return lines_; }
    QByteArray bytes() const;

    // Writes the page to a temporary file beside path and renames it over path, so a failed
    // write never leaves half a page. Throws std::runtime_error with a Croatian message.
    void save(const QString& path) const;

private:
    QStringList lines_;
};

}  // namespace app
