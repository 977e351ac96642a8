#include "settings/classprints.h"

#include "app/app.h"
#include "app/environment.h"
#include "settings/classlist.h"

namespace settings {
namespace {

using app::Printout;

const QString contentType =
    QStringLiteral("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=windows-1250\">");
const QString styleSheet = QStringLiteral("<link rel=stylesheet href=\"stil.css\" type=\"text/css\">");
const QString heading = QStringLiteral("<FONT FACE=\"Verdana, sans-serif\" SIZE=3><B>%1</B></FONT><BR>");

QString headingCell(const QString& text)
{
    return QStringLiteral("<TD BGCOLOR=\"#99ccff\" ALIGN=CENTER><B>") + text + QStringLiteral("</B></TD>");
}

void headingRow(Printout& page, const QStringList& captions)
{
    page.line(QStringLiteral("<TR VALIGN=CENTER>"));
    for (const QString& c : captions)
        page.line(headingCell(c));
    page.line(QStringLiteral("</TR>"));
}

QString cell(const QString& align, const QString& value, bool bold = false)
{
    return QStringLiteral("<TD ALIGN=") + align + QLatin1Char('>') + (bold ? QStringLiteral("<B>") : QString()) +
           Printout::esc(value) + (bold ? QStringLiteral("</B>") : QString()) + QStringLiteral("</TD>");
}

// A date as dd/mm/yyyy; an empty date keeps its slashes between blanks.
QString printedDate(const QDate& d) { return d.isValid() ? app::formatDate(d) : QStringLiteral("  /  /    "); }

QString day(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy")); }
QString clock(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }

int lineStyle(app::App& app) { return app.settings.integer(QStringLiteral("korcrte")); }

void save(app::App& app, const Printout& page, const QString& file, bool flash)
{
    const QString path = app.path(file);
    page.save(path);
    if (flash)
        app.ui().flash(QStringLiteral("Gotovo"), 100);
    app.os().openWithAssociated(path, false);
}

}  // namespace

QString classPupilsFile(int half) { return half == 2 ? QStringLiteral("duivjp2.html") : QStringLiteral("duivjp.html"); }

Printout classListPage(app::App& app)
{
    const QDateTime now = app.now();
    Printout page;
    page.line(QStringLiteral("<HTML>"));
    page.line(QStringLiteral("<HEAD>"));
    page.line(contentType);
    page.line(QStringLiteral("<TITLE>razredi</TITLE>"));
    page.line(QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"MORVELA\">"));
    page.line(QStringLiteral("<META NAME=\"CREATED\" CONTENT=") + day(now) + clock(now) + QLatin1Char('>'));
    page.line(styleSheet);
    page.line(QStringLiteral("</HEAD>"));
    page.line(QStringLiteral("<BODY>"));
    page.line(heading.arg(QStringLiteral("razredi")));
    page.tableOpening(lineStyle(app), app::Border::Grey);
    page.line(QStringLiteral("<TBODY>"));
    headingRow(page, {QStringLiteral("Po."), QStringLiteral("razred")});

    store::Table& classes = classTable(app);
    classes.setOrder(QStringLiteral("razred"));
    FilterLifted all(classes);
    int number = 0;
    classes.forEach([&](const store::Row& r) {
        const QString white = QStringLiteral("<TD BGCOLOR=\"#ffffff\" ALIGN=CENTER>");
        page.line(QStringLiteral("<TR VALIGN=CENTER>"));
        page.line(white + QString::number(++number) + QStringLiteral("</TD>"));
        page.line(white + Printout::esc(r.padded(QStringLiteral("razred"))) + QStringLiteral("</TD>"));
        page.line(QStringLiteral("</TR>"));
    });

    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

Printout classPupilsPage(app::App& app, int half, const QString& cls)
{
    const QDateTime now = app.now();
    Printout page;
    for (const QString& l : {QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), contentType,
                             QStringLiteral("<TITLE>ispis učenika</TITLE>"), styleSheet, QStringLiteral("</HEAD>"),
                             QStringLiteral("<BODY>")})
        page.line(l);
    if (half == 2) {
        page.line(heading.arg(QStringLiteral("popis učenika ") + Printout::esc(cls) + QStringLiteral(" razreda")));
    } else {
        page.line(heading.arg(QStringLiteral("popis učenika")));
        page.line(heading.arg(Printout::esc(cls)));
    }
    page.tableOpening(lineStyle(app), app::Border::Black);
    page.line(QStringLiteral("<TBODY>"));
    if (half == 2)
        headingRow(page, {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("ime"), QStringLiteral("prezime")});
    else
        headingRow(page, {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("učenik"),
                          QStringLiteral("datum<br>rođenja"), QStringLiteral("adresa")});

    store::Table& reg = app.store.table(half == 2 ? QStringLiteral("cov2") : QStringLiteral("cov1"));
    FilterLifted all(reg);
    int number = 0;
    const auto inClass = [&cls](const store::Row& r) { return store::same(r.text(QStringLiteral("razred")), cls); };
    reg.forEach(
        [&](const store::Row& r) {
            const auto f = [&r](const char* field) { return r.padded(QString::fromLatin1(field)); };
            page.line(QStringLiteral("<TR VALIGN=CENTER>"));
            page.line(QStringLiteral("<TD ALIGN=CENTER>") + QString::number(++number) + QStringLiteral("</TD>"));
            page.line(cell(QStringLiteral("LEFT"), f("scov")));
            if (half == 2) {
                page.line(cell(QStringLiteral("LEFT"), f("imecov"), true));
                page.line(cell(QStringLiteral("LEFT"), f("prezcov"), true));
            } else {
                page.line(cell(QStringLiteral("LEFT"), f("imecov") + f("prezcov"), true));
                page.line(cell(QStringLiteral("CENTER"), printedDate(r.date(QStringLiteral("datrod")))));
                page.line(cell(QStringLiteral("LEFT"), f("a1") + QLatin1Char(' ') + f("a2") + QLatin1Char(' ') + f("a6")));
            }
            page.line(QStringLiteral("</TR>"));
        },
        inClass);

    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(QStringLiteral("<FONT FACE=\"Verdana, sans-serif\" SIZE=2>") + day(now) + QLatin1Char('@') + clock(now) +
              QStringLiteral("</FONT><BR>"));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

void printClassList(app::App& app) { save(app, classListPage(app), QStringLiteral("razredi.html"), false); }

void printClassPupils(app::App& app, int half, const QString& cls)
{
    save(app, classPupilsPage(app, half, cls), classPupilsFile(half), true);
}

}  // namespace settings
