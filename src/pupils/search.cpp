/*
 * Looks for pupils by code and name among the rows a register shows and makes the chosen one
 * current. searchRegister runs SearchDialog, which leaves its texts in the shared PupilListState;
 * searchPupils then takes them from there. Several matches go to a ChoiceDialog whose rows stand
 * in the order of the found record numbers, so the highlighted row leads straight back to a
 * record.
 */
#include "pupils/search.h"
#include "app/screencolour.h"

#include "app/app.h"
#include "pupils/choicedialog.h"
#include "pupils/pupilrecords.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pupils {

std::vector<int> searchPupils(const store::Table& reg, const QString& codeText, const QString& nameText)
{
    // Upper-casing both sides makes the search ignore case, and a text of blanks alone becomes
    // empty, which counts as not given.
    const QString byCode = codeText.trimmed().toUpper();
    const QString byName = nameText.trimmed().toUpper();
    std::vector<int> found;
    // Without this exit two empty texts would pass both tests in the loop and return every visible
    // pupil.
    if (byCode.isEmpty() && byName.isEmpty())
        return found;
    const int scov = reg.field(QStringLiteral("scov"));
    for (int recno : reg.visible()) {
        const store::Row r = reg.row(recno);
        if (!byCode.isEmpty() && !r.value(scov).toString().trimmed().toUpper().contains(byCode))
            continue;
        if (!byName.isEmpty()) {
            // The padding stays between the names when they are joined, so a text running from the
            // first name into the surname matches only with the same number of blanks. With a code
            // text given too, the names are tested separately and no match can span them.
            const QString first = r.padded(QStringLiteral("imecov"));
            const QString surname = r.padded(QStringLiteral("prezcov"));
            const bool hit = byCode.isEmpty() ? (first + surname).trimmed().toUpper().contains(byName)
                                              : first.trimmed().toUpper().contains(byName)
                                                    || surname.trimmed().toUpper().contains(byName);
            if (!hit)
                continue;
        }
        found.push_back(recno);
    }
    // Pupils whose codes compare equal keep the register's visible order, because the sort is
    // stable.
    std::stable_sort(found.begin(), found.end(), [&](int a, int b) {
        return codeBefore(reg.row(a).value(scov).toString(), reg.row(b).value(scov).toString());
    });
    return found;
}

SearchDialog::SearchDialog(app::App& app, PupilListState& s, QWidget* parent) : QDialog(parent), state(s)
{
    setObjectName(QStringLiteral("trazicov"));
    setWindowTitle(QStringLiteral("upišite što želite pronaći"));
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja1"));

    code = new QLineEdit(state.trazi01, this);
    name = new QLineEdit(state.trazi02, this);
    code->setObjectName(QStringLiteral("trazi01"));
    name->setObjectName(QStringLiteral("trazi02"));
    for (QLineEdit* e : {code, name}) {
        e->setMaxLength(40);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('M'))));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("šifra:"), code);
    form->addRow(QStringLiteral("naziv:"), name);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("X"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted for OK and X alike, so the texts are kept after a cancelled search too,
    // and they are in state by the time exec returns.
    connect(this, &QDialog::finished, this, &SearchDialog::keepTexts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    code->setFocus();
}

void SearchDialog::keepTexts()
{
    state.trazi01 = code->text();
    state.trazi02 = name->text();
}

bool searchRegister(app::App& app, PupilListState& state, QWidget* parent, app::Half half)
{
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    SearchDialog dialog(app, state, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::vector<int> found = searchPupils(reg, state.trazi01, state.trazi02);
    if (found.empty()) {
        app.ui().message(QStringLiteral("Nema pronađenih."), QStringLiteral("ze1"), app::Icon::Information);
        return false;
    }
    if (found.size() == 1)
        return reg.go(found.front());

    std::vector<QStringList> rows;
    for (int recno : found) {
        const store::Row r = reg.row(recno);
        rows.push_back({r.text(QStringLiteral("scov")), r.text(QStringLiteral("imecov")),
                        r.text(QStringLiteral("prezcov"))});
    }
    ChoiceDialog trazi2(app, QStringLiteral("izbor"), 3, parent);
    trazi2.setObjectName(QStringLiteral("trazi2"));
    // Row n must stay the pupil found[n], since the choice is turned back into a record number by
    // its index alone.
    trazi2.setRows(rows, 0);
    // A negative row means that nothing is highlighted; it must be caught before it is used as an
    // index.
    if (trazi2.exec() != QDialog::Accepted || trazi2.highlighted() < 0)
        return false;
    return reg.go(found[size_t(trazi2.highlighted())]);
}

}  // namespace pupils
