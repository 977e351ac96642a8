/*
 * Builds two HTML reports line by line in a Printout and passes each finished page to one save
 * step, which writes the file and opens it with the associated program. The page builders read the
 * store but write no file, so a page can be built and inspected on its own. The half of the year
 * steers the pupils' page throughout: it selects the register, the headings, the columns and the
 * file name, so builder and file name must be given the same half. Each page takes the time once,
 * at its start, and uses that one value wherever it prints it.
 */
#include "settings/classprints.h"

#include "app/app.h"
#include "app/environment.h"
#include "app/pagekit.h"
#include "settings/classlist.h"

namespace settings {
namespace {

using app::Printout;

// Takes markup, not plain text: a caller that puts record text into a heading must pass it through
// Printout::esc first.
QString heading(const QString& markup) { return app::fontHeading(3, markup); }

void headingRow(Printout& page, const QStringList& captions) { app::writeHeadingRow(page, captions); }

QString cell(const QString& align, const QString& value, bool bold = false)
{
    // The value is escaped here, so callers hand over raw record text; escaping it beforehand
    // would escape it twice.
    return app::cell(align, Printout::esc(value), bold);
}

// A date as dd/mm/yyyy; an empty date keeps its slashes between blanks.
QString printedDate(const QDate& d)
{
    // The blank form has the same ten characters as a printed date: 2 + 1 + 2 + 1 + 4.
    return d.isValid() ? app::formatDate(d) : QStringLiteral("  /  /    ");
}

app::LineStyle lineStyle(app::App& app) { return app::lineStyle(app.settings); }

void save(app::App& app, const Printout& page, const QString& file, bool flash)
{
    const QString path = app.path(file);
    // The file must be written before it is opened, because the other program reads it from disk
    // by this path.
    page.save(path);
    if (flash)
        app.ui().flash(QStringLiteral("Gotovo"), 100);
    app.os().openWithAssociated(path, false);
}

}  // namespace

QString classPupilsFile(app::Half half) { return app::halfYear(half).classPupilsList; }

Printout classListPage(app::App& app)
{
    const QDateTime now = app.now();
    Printout page;
    app::writePageHead(page, app::PageHead::titled(QStringLiteral("razredi")), now);
    page.line(heading(QStringLiteral("razredi")));
    page.tableOpening(lineStyle(app), app::Border::Grey);
    page.line(QStringLiteral("<TBODY>"));
    headingRow(page, {QStringLiteral("Po."), QStringLiteral("razred")});

    store::Table& classes = classTable(app);
    // The order is set on the table itself and the view then takes it from there, so it stays in
    // force after the page is built.
    classes.setOrder(QStringLiteral("razred"));
    int number = 0;
    store::View(classes, classes.order()).forEach([&](const store::Row& r) {
        page.line(QStringLiteral("<TR VALIGN=CENTER>"));
        // Incremented before use, so the first row is number 1.
        page.line(app::whiteCell(QStringLiteral("CENTER"), QString::number(++number)));
        page.line(
            app::whiteCell(QStringLiteral("CENTER"), Printout::esc(r.padded(QStringLiteral("razred")))));
        page.line(QStringLiteral("</TR>"));
    });

    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

Printout classPupilsPage(app::App& app, app::Half half, const QString& cls)
{
    const QDateTime now = app.now();
    Printout page;
    app::writePageHead(
        page, app::PageHead{QStringLiteral("ispis učenika"), QStringLiteral("stil.css"), false}, now);
    // The second half puts the class inside one heading, for 5a "popis učenika 5a razreda"; the
    // other half writes two headings, the class alone in the second. The class is escaped because
    // heading() expects markup.
    if (half == app::Half::Second) {
        page.line(
            heading(QStringLiteral("popis učenika ") + Printout::esc(cls) + QStringLiteral(" razreda")));
    } else {
        page.line(heading(QStringLiteral("popis učenika")));
        page.line(heading(Printout::esc(cls)));
    }
    page.tableOpening(lineStyle(app), app::Border::Black);
    page.line(QStringLiteral("<TBODY>"));
    // The captions must match the cells written for each pupil below: four columns for the second
    // half, five for the other. A column added here needs its cell in the same branch there.
    if (half == app::Half::Second)
        headingRow(page, {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("ime"),
                          QStringLiteral("prezime")});
    else
        headingRow(page, {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("učenik"),
                          QStringLiteral("datum<br>rođenja"), QStringLiteral("adresa")});

    // No order is set here: the pupils come in whatever order the register has at this moment.
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    int number = 0;
    // Handed to forEach as the filter, so the row callback, and with it the number, runs just for
    // pupils of this class. The numbers therefore have no gaps.
    const auto inClass = [&cls](const store::Row& r) {
        return store::same(r.text(QStringLiteral("razred")), cls);
    };
    const store::View pupils(reg, reg.order());
    pupils.forEach(
        [&](const store::Row& r) {
            const auto f = [&r](const char* field) { return r.padded(QString::fromLatin1(field)); };
            page.line(QStringLiteral("<TR VALIGN=CENTER>"));
            page.line(app::cell(QStringLiteral("CENTER"), QString::number(++number)));
            page.line(cell(QStringLiteral("LEFT"), f("scov")));
            if (half == app::Half::Second) {
                page.line(cell(QStringLiteral("LEFT"), f("imecov"), true));
                page.line(cell(QStringLiteral("LEFT"), f("prezcov"), true));
            } else {
                // The two names are joined without a separator; the gap between them comes from
                // the padding of the first.
                page.line(cell(QStringLiteral("LEFT"), f("imecov") + f("prezcov"), true));
                page.line(cell(QStringLiteral("CENTER"), printedDate(r.date(QStringLiteral("datrod")))));
                page.line(cell(QStringLiteral("LEFT"),
                               f("a1") + QLatin1Char(' ') + f("a2") + QLatin1Char(' ') + f("a6")));
            }
            page.line(QStringLiteral("</TR>"));
        },
        inClass);

    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(app::dateTimeFooter(now));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

void printClassList(app::App& app) { save(app, classListPage(app), QStringLiteral("razredi.html"), false); }

void printClassPupils(app::App& app, app::Half half, const QString& cls)
{
    save(app, classPupilsPage(app, half, cls), classPupilsFile(half), true);
}

}  // namespace settings
