/*
 * Builds the printed list of marked pupils as one HTML page, saves it and opens it in the chosen
 * viewer. registrationListPage takes its options from the settings, narrows the register by a
 * filter and writes one table row per marked pupil. In class order each class gets its own titled
 * table; otherwise one table holds all rows. The filter and the current record belong to the
 * shared register table, so both are reset before the page is returned.
 */
#include "registration/registrationlist.h"

#include "app/app.h"
#include "app/pagekit.h"
#include "app/viewer.h"
#include "registration/registrationfile.h"

namespace registration {
namespace {

using app::Printout;

const QString left = QStringLiteral("LEFT");
const QString centre = QStringLiteral("CENTER");

QStringList headings(bool byClass)
{
    // The captions must match, in number and order, the cells registrationListPage writes for a
    // row: 11, or 12 by class.
    QStringList h{QStringLiteral("r.broj"), QStringLiteral("šifra"),        QStringLiteral("ime i prezime"),
                  QStringLiteral("razred"), QStringLiteral("roditelj"),     QStringLiteral("jmbg"),
                  QStringLiteral("OIB"),    QStringLiteral("prebivalište"), QStringLiteral("boravište"),
                  QStringLiteral("status"), QStringLiteral("napomena")};
    // By class two counters lead the row, the running number over the whole list and the number
    // within the class, hence the same caption twice.
    if (byClass)
        h.prepend(QStringLiteral("r.broj"));
    return h;
}

QString status(const store::Row& r)
{
    if (!r.flag(QStringLiteral("statuscov")))
        return QStringLiteral("- - -");
    // The word agrees with the pupil's sex: spol 2 takes the feminine form, any other value the
    // masculine.
    return r.integer(QStringLiteral("spol")) == 2 ? QStringLiteral("aktivna") : QStringLiteral("aktivan");
}

}  // namespace

Printout registrationListPage(app::App& app, app::Half half)
{
    const app::Settings& s = app.settings;
    const app::LineStyle lineStyle = app::lineStyle(s);
    const bool byClass = app::registerOrder(s) == store::RegisterOrder::ByClass;
    const bool surnameFirst = app::nameOrder(s) == app::NameOrder::SurnameFirst;
    const QString school = Printout::esc(s.text(QStringLiteral("korime1")));
    store::Table& reg = app.store.table(app::halfYear(half).registerName);

    // The limit has to be cleared for "all" too: a filter set earlier on the shared table would
    // otherwise still hide pupils.
    if (s.integer(QStringLiteral("korcovradi")) == 2)
        reg.clearFilter();
    else
        reg.setFilter(QStringLiteral("statuscov"),
                      [](const store::Row& r) { return r.flag(QStringLiteral("statuscov")); });

    Printout page;
    app::writePageHead(page, app::PageHead::titled(QStringLiteral("popis učenika")), app.now());
    if (!byClass) {
        page.line(app::fontHeading(3, school));
        page.line(app::fontHeading(3, QStringLiteral("popis učenika")));
    }
    // By class this table gets no heading row and no pupils: the first pupil closes it and opens
    // the table of the first class.
    page.tableOpening(lineStyle, app::Border::Grey);
    if (!byClass)
        app::writeHeadingRow(page, headings(false));
    page.line(QStringLiteral("<tbody>"));

    const int fSelekt = reg.field(QStringLiteral("selekt"));
    int number = 0, inClass = 0;
    QString previousClass;
    for (int recno : reg.visible()) {
        const store::Row r = reg.row(recno);
        if (!r.value(fSelekt).toBool())
            continue;
        const auto f = [&r](const char* field) {
            return Printout::esc(r.padded(QString::fromLatin1(field)));
        };
        const QString cls = r.text(QStringLiteral("razred"));
        // The test for number 0 gives the first pupil a section even if the class is empty and so
        // no different from the initial previousClass. A section begins at each change of class,
        // so pupils of one class must stand together in the register's order.
        if (byClass && (number == 0 || !store::same(cls, previousClass))) {
            page.line(QStringLiteral("</table>"));
            if (number > 0)
                page.line(QStringLiteral("<P CLASS=\"breakhere\">"));
            page.line(app::fontHeading(3, school));
            page.line(app::fontHeading(3, QStringLiteral("popis učenika ") + f("razred")
                                              + QStringLiteral(" razreda")));
            page.tableOpening(lineStyle, app::Border::Grey);
            app::writeHeadingRow(page, headings(true));
            // With two pupils in the first class and one in the second, the two counters read 1
            // and 1, 2 and 2, then 3 and 1.
            inClass = 0;
        }
        previousClass = cls;
        ++number;
        ++inClass;
        page.line(QStringLiteral("<TR VALIGN=CENTER>"));
        page.line(app::whiteCell(centre, QString::number(number)));
        if (byClass)
            page.line(app::whiteCell(centre, QString::number(inClass)));
        page.line(app::whiteCell(left, f("scov")));
        page.line(app::whiteCellOpening(left));
        page.line(surnameFirst ? f("prezcov") + QLatin1Char(' ') + f("imecov")
                               : f("imecov") + QLatin1Char(' ') + f("prezcov"));
        page.line(QStringLiteral("</TD>"));
        page.line(app::whiteCell(left, f("razred")));
        page.line(app::whiteCell(left, f("roditelj")));
        page.line(app::whiteCell(left, f("jmbgcov")));
        page.line(app::whiteCell(left, f("oib")));
        page.line(app::whiteCell(left, f("a1") + QLatin1Char(' ') + f("a2") + QLatin1Char(' ') + f("a6")));
        page.line(app::whiteCell(left, f("a1b") + QLatin1Char(' ') + f("a2b") + QLatin1Char(' ') + f("a6b")));
        page.line(app::whiteCell(centre, status(r)));
        page.line(app::whiteCell(left, f("napomenaco")));
        page.line(QStringLiteral("</TR>"));
    }
    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));

    reg.clearFilter();
    reg.first();
    return page;
}

QString writeRegistrationList(app::App& app, app::Half half)
{
    const QString path = app.path(registrationListFile());
    registrationListPage(app, half).save(path);
    return path;
}

void openRegistrationPage(app::App& app, const QString& file)
{
    // The viewer call takes no file name: the page is handed over through the setting korexcel,
    // which must therefore be set first.
    app.settings.set(QStringLiteral("korexcel"), file);
    app::openInViewer(app, app::viewer(app.settings, QStringLiteral("korpr_kcov")));
}

}  // namespace registration
