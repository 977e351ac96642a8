#pragma once
// The parts that every printed page shares, written once: the page head (title, generator,
// created stamp, stylesheet), the footer with the date and time, and the cells and headings of
// the printed lists. Each returns or writes markup; values are escaped by the caller first.

#include "app/printout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace app {

struct PageHead {
    QString title;                                    // markup of the TITLE element
    QString stylesheet = QStringLiteral("stil.css");  // the link's target, relative to the page
    bool stamped = true;                              // the GENERATOR and CREATED lines
    QString indent = {};                              // written before every line inside HEAD

    static PageHead titled(const QString& title) { return PageHead{title}; }
};

// The created stamp: dd/mm/yyyy directly followed by hh:mm:ss (24-hour clock).
QString createdStamp(const QDateTime& moment);

// From "<HTML>" to "<BODY>": content type, title, generator and created stamp, stylesheet.
void writePageHead(Printout& page, const PageHead& head, const QDateTime& created);

// The footer line with the date "@" the time, in the small Verdana of the lists.
QString dateTimeFooter(const QDateTime& moment);

// "<FONT FACE="Verdana, sans-serif" SIZE=n><B>markup</B></FONT><BR>": the heading lines above a list.
QString fontHeading(int size, const QString& markup);

// The light-blue heading cell "<TD BGCOLOR="#99ccff" ALIGN=CENTER><B>markup</B></TD>".
QString headingCell(const QString& markup);
// A heading row: "<TR VALIGN=CENTER>", one heading cell a line, "</TR>".
void writeHeadingRow(Printout& page, const QStringList& captions);

// A cell "<TD ALIGN=align>markup</TD>", the markup in "<B>" when bold.
QString cell(const QString& align, const QString& markup, bool bold = false);
// Appends "<td ATTRIBUTES>TEXT</td>" to a row that is built in one buffer (the large computation
// prints), the text in "<b>" when bold. The text is markup: values are escaped before.
void appendCell(QString& row, QLatin1StringView attributes, QStringView text, bool bold = false);

// A white cell "<TD BGCOLOR="#ffffff" ALIGN=align>markup</TD>".
QString whiteCell(const QString& align, const QString& markup);
// The opening of a white cell alone, for a cell whose content takes lines of its own.
QString whiteCellOpening(const QString& align);

}  // namespace app
