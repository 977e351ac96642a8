/*
 * Builds the markup that printed pages have in common, in two ways: the functions given a Printout
 * write whole lines to it, while the others return or extend a string that the caller places in a
 * line. The page head stops once the body is opened, so content and closing tags are left to the
 * caller.
 */
#include "app/pagekit.h"

#include "app/environment.h"

namespace app {

QString createdStamp(const QDateTime& moment)
{
    return formatDate(moment.date()) + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

void writePageHead(Printout& page, const PageHead& head, const QDateTime& created)
{
    const QString& in = head.indent;
    page.line(QStringLiteral("<HTML>"));
    page.line(QStringLiteral("<HEAD>"));
    // The charset has to name the encoding Printout writes its bytes in, or a browser would show
    // letters such as č wrongly.
    page.line(
        in
        + QStringLiteral("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=windows-1250\">"));
    page.line(in + QStringLiteral("<TITLE>") + head.title + QStringLiteral("</TITLE>"));
    if (head.stamped) {
        page.line(in + QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"MORVELA\">"));
        // The value stands without quotes, which works because the stamp holds no blank: 5 March
        // 2024 at 14:07:09 gives 05/03/202414:07:09.
        page.line(in + QStringLiteral("<META NAME=\"CREATED\" CONTENT=") + createdStamp(created)
                  + QLatin1Char('>'));
    }
    page.line(in + QStringLiteral("<link rel=stylesheet href=\"") + head.stylesheet
              + QStringLiteral("\" type=\"text/css\">"));
    page.line(QStringLiteral("</HEAD>"));
    page.line(QStringLiteral("<BODY>"));
}

QString dateTimeFooter(const QDateTime& moment)
{
    return QStringLiteral("<FONT FACE=\"Verdana, sans-serif\" SIZE=2>") + formatDate(moment.date())
           + QLatin1Char('@') + moment.time().toString(QStringLiteral("HH:mm:ss"))
           + QStringLiteral("</FONT><BR>");
}

QString fontHeading(int size, const QString& markup)
{
    // The size is filled in before the markup is joined on, so a %1 inside the markup stays as it
    // is.
    return QStringLiteral("<FONT FACE=\"Verdana, sans-serif\" SIZE=%1><B>").arg(size) + markup
           + QStringLiteral("</B></FONT><BR>");
}

QString headingCell(const QString& markup)
{
    return QStringLiteral("<TD BGCOLOR=\"#99ccff\" ALIGN=CENTER><B>") + markup + QStringLiteral("</B></TD>");
}

void writeHeadingRow(Printout& page, const QStringList& captions)
{
    page.line(QStringLiteral("<TR VALIGN=CENTER>"));
    for (const QString& c : captions)
        page.line(headingCell(c));
    page.line(QStringLiteral("</TR>"));
}

QString cell(const QString& align, const QString& markup, bool bold)
{
    // The alignment is written without quotes, so it must be a single word such as RIGHT.
    return QStringLiteral("<TD ALIGN=") + align + QLatin1Char('>')
           + (bold ? QStringLiteral("<B>") : QString()) + markup + (bold ? QStringLiteral("</B>") : QString())
           + QStringLiteral("</TD>");
}

void appendCell(QString& row, QLatin1StringView attributes, QStringView text, bool bold)
{
    row += QLatin1String("<td");
    // The blank belongs to the attributes: with none, the tag closes directly after its name.
    if (!attributes.isEmpty()) {
        row += QLatin1Char(' ');
        row += attributes;
    }
    row += QLatin1Char('>');
    if (bold)
        row += QLatin1String("<b>");
    row += text;
    if (bold)
        row += QLatin1String("</b>");
    row += QLatin1String("</td>");
}

QString whiteCellOpening(const QString& align)
{
    // Leaves the cell open, so a caller using this directly must write the closing TD tag after
    // the content.
    return QStringLiteral("<TD BGCOLOR=\"#ffffff\" ALIGN=") + align + QLatin1Char('>');
}

QString whiteCell(const QString& align, const QString& markup)
{
    return whiteCellOpening(align) + markup + QStringLiteral("</TD>");
}

}  // namespace app
