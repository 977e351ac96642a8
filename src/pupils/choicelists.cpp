/*
 * Builds the rows of the choice lists, runs them in a ChoiceDialog and turns the confirmed row
 * into a small result. Rows follow a cell convention: the first cell is the displayed text, the
 * second the code, and a third, where present, a sort key that stays hidden because the dialogs
 * show one column. Cancelling and confirming without a highlighted row both give nothing.
 */
#include "pupils/choicelists.h"

#include "pupils/choicedialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>

namespace pupils {
namespace {

const QString caption = QStringLiteral("izbor");

std::vector<QStringList> rowsOf(const std::vector<app::ChoiceRow>& arcov)
{
    std::vector<QStringList> rows;
    rows.reserve(arcov.size());
    for (const auto& r : arcov)
        rows.push_back({r.text, r.code, r.key});
    return rows;
}

// Compares the second cell only, unlike highlightRow, so a displayed text that happens to equal a
// code cannot match. An unknown code falls back to the first row.
int rowOfCode(const std::vector<QStringList>& rows, const QString& code)
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (store::same(rows[r].value(1), code))
            return int(r);
    return rows.empty() ? -1 : 0;
}

}  // namespace

std::optional<Choice> chooseFromList(app::App& app, QWidget* parent, int listKind,
                                     const std::vector<QStringList>& rows, const QString& highlight)
{
    Q_UNUSED(listKind);  // kinds 2 and 3 differ only in the rows their callers build
    ChoiceDialog dialog(app, caption, 1, parent);
    dialog.setObjectName(QStringLiteral("trazi2suc"));
    dialog.setRows(rows, highlightRow(rows, highlight));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int r = dialog.highlighted();
    if (r < 0)
        return std::nullopt;
    // value() gives an empty string for a cell the row lacks, so one-cell rows are acceptable
    // here.
    return Choice{rows[size_t(r)].value(0), rows[size_t(r)].value(1)};
}

std::vector<QStringList> classChoiceRows(app::App& app)
{
    QStringList classes;
    app.store.table(QStringLiteral("razredi")).forEach([&](const store::Row& r) {
        classes << r.text(QStringLiteral("razred"));
    });
    // unique removes only neighbouring duplicates, so the sort must come first: 2.B, 1.A, 2.B
    // becomes 1.A, 2.B, 2.B and then 1.A, 2.B.
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    std::vector<QStringList> rows;
    for (const QString& c : classes)
        rows.push_back({c, c});
    return rows;
}

std::vector<QStringList> municipalityChoiceRows(app::App& app)
{
    std::vector<QStringList> rows;
    app.store.table(QStringLiteral("grop")).forEach([&](const store::Row& r) {
        const QString name = r.text(QStringLiteral("imegrop"));
        rows.push_back({name, r.text(QStringLiteral("sgrop")), app.yu.key(name)});
    });
    // The comparison reads the third cell, which each row built above has. Names with equal keys
    // keep the order in which the table gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QStringList& a, const QStringList& b) { return a[2] < b[2]; });
    return rows;
}

// arcov is the caller's own list: a click on an order button refills it, and it stays refilled
// even when the dialog is then cancelled.
std::optional<Pick> pickPupil(app::App& app, QWidget* parent, int listKind,
                              std::vector<app::ChoiceRow>& arcov, const QString& scov)
{
    ChoiceDialog dialog(app, caption, 1, parent);
    dialog.setObjectName(QStringLiteral("trazi2uni"));
    dialog.useFixedFont();
    std::vector<QStringList> rows = rowsOf(arcov);
    dialog.setRows(rows, rowOfCode(rows, scov));

    auto* byCode = new QRadioButton(QStringLiteral("šifra"), &dialog);
    auto* byName = new QRadioButton(QStringLiteral("naziv"), &dialog);
    auto* group = new QButtonGroup(&dialog);
    // The button ids are the setting's stored values, so the click handler can save the id it
    // receives without translating it.
    group->addButton(byCode, app::toSetting(app::PickOrder::ByCode));
    group->addButton(byName, app::toSetting(app::PickOrder::ByName));
    (app::pickOrder(app.settings) == app::PickOrder::ByName ? byName : byCode)->setChecked(true);
    dialog.extras()->addWidget(byCode);
    dialog.extras()->addWidget(byName);
    // idClicked comes from a user's click and not from setChecked, so preselecting a button does
    // not rebuild the rows. The captured references stay valid because exec() runs within this
    // function.
    QObject::connect(group, &QButtonGroup::idClicked, &dialog, [&](int form) {
        // The code is read before the rows are replaced, since the same pupil may have another row
        // number in the new order.
        const int r = dialog.highlighted();
        const QString code = r >= 0 ? dialog.rows()[size_t(r)].value(1) : scov;
        app.settings.set(QStringLiteral("korporkom"), form);
        app.step(QStringLiteral("TRAZI2UNI.korporkom."), [&] {
            arcov = app.choiceRows(app::halfYear(app::halfOfListKind(listKind)).registerName, true);
        });
        const std::vector<QStringList> again = rowsOf(arcov);
        dialog.setRows(again, rowOfCode(again, code));
    });

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int r = dialog.highlighted();
    if (r < 0)
        return std::nullopt;
    // The row comes from the dialog, because the local rows still hold the order from before any
    // rebuild.
    const QStringList& row = dialog.rows()[size_t(r)];
    // mid(10) skips ten characters; a text of ten or fewer gives an empty string.
    return Pick{row.value(1), row.value(0).mid(10)};
}

QString municipalityName(app::App& app, const QString& code)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral(" ");
    const store::Table& grop = app.store.table(QStringLiteral("grop"));
    const int r = grop.findEqual(QStringLiteral("sgrop"), code);
    // A result of 0 from findEqual means no record was found.
    return r ? grop.row(r).text(QStringLiteral("imegrop")) : QStringLiteral("***nepostojeća šifra***");
}

}  // namespace pupils
