/*
 * Builds the dialog for the form's values and prints the form for the marked pupils. The
 * constructor ties each input to one named setting, so the settings are the shared state: printing
 * reads them through FormContent::of and takes no values from the dialog itself. A click on "piši"
 * runs print(), which commits the date fields, calls printRegistrationForms and closes the dialog.
 * That function needs no screen: it settles the marks, copies the marked pupils, and only then
 * asks for a printer and paints.
 */
#include "registration/formscreen.h"

#include "app/app.h"
#include "app/datefield.h"
#include "app/fieldadvance.h"
#include "app/printer.h"
#include "app/screencolour.h"
#include "app/screenkit.h"
#include "registration/formlayout.h"
#include "registration/registrationfile.h"
#include "registration/screenfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registration {
namespace {

const QString selekt = QStringLiteral("selekt");

QLabel* heading(const QString& text, QWidget* owner)
{
    auto* label = new QLabel(text, owner);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Walks the records by number, from 1, without the register's filter or order, so a marked pupil
// hidden by the filter counts too. A mark on a deleted record does not count.
bool anyMarked(const store::Table& reg)
{
    const int fSelekt = reg.field(selekt);
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        if (!row.deleted() && row.value(fSelekt).toBool())
            return true;
    }
    return false;
}

}  // namespace

FormScreen::FormScreen(app::App& a, app::Half h, QWidget* parent) : QDialog(parent), app(a), half(h)
{
    setObjectName(QStringLiteral("kt1"));
    setWindowTitle(QStringLiteral("Tiskanica 5"));
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja3"));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Takes row by reference and moves it on; the headings and nested layouts below advance the
    // same counter, so the order of the calls is the order on the screen.
    const auto labelled = [&](const char* label, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    grid->addWidget(heading(QStringLiteral("RAZDOBLJE KORIŠTENJA OSIGURANJA"), this), row++, 0, 1, 2);
    labelled("datum početka osiguranja:", boundDateField(app, QStringLiteral("kordpo"), this));
    labelled("datum prestanka osiguranja:", boundDateField(app, QStringLiteral("kordpro"), this));
    grid->addWidget(heading(QStringLiteral("PODATCI O OSIGURANOJ OSOBI"), this), row++, 0, 1, 2);
    labelled("oznaka osnove osiguranja:", boundTextField(app, QStringLiteral("koroos"), 3, this));
    labelled("oznaka kriterija obveze:", boundTextField(app, QStringLiteral("koroko"), 2, this));

    auto* boxes = new QGridLayout;
    for (int n = 1; n <= 12; ++n) {
        const QString setting = QStringLiteral("kor13a%1").arg(n);
        auto* b = new QCheckBox(QStringLiteral("13.a.%1.").arg(n), this);
        b->setObjectName(setting);
        // Set before the connect below, so loading the stored flag does not write it back. After
        // that each click is stored at once, and closing with "X" does not undo it.
        b->setChecked(app.settings.flag(setting));
        connect(b, &QCheckBox::toggled, this, [this, setting](bool on) { app.settings.set(setting, on); });
        // Two rows of six: box 6 lands in row 0, column 5, and box 7 in row 1, column 0.
        boxes->addWidget(b, (n - 1) / 6, (n - 1) % 6);
    }
    grid->addLayout(boxes, row++, 0, 1, 2);
    // The captions repeat those of the first period; only the setting names kordpo1 and kordpro1
    // keep the two periods apart.
    labelled("datum početka osiguranja:", boundDateField(app, QStringLiteral("kordpo1"), this));
    labelled("datum prestanka osiguranja:", boundDateField(app, QStringLiteral("kordpro1"), this));
    labelled("datum podnošenja:", boundDateField(app, QStringLiteral("kordattp"), this));
    labelled("datum promjene:", boundDateField(app, QStringLiteral("kordatpro"), this));

    grid->addWidget(heading(QStringLiteral("PODATCI O OBVEZNIKU UPLATE DOPRINOSA"), this), row++, 0, 1, 2);
    auto* obligation = new QHBoxLayout;
    obligation->addWidget(boundTextField(app, QStringLiteral("korobv1"), 3, this));
    obligation->addWidget(boundTextField(app, QStringLiteral("korobv2"), 8, this));
    // The label uses row without moving it, so the two fields of the number land beside it; the
    // next call advances the counter.
    grid->addWidget(new QLabel(QStringLiteral("broj obveze:"), this), row, 0);
    grid->addLayout(obligation, row++, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* write = new QPushButton(QStringLiteral("piši"), this);
    auto* close = new QPushButton(QStringLiteral("X"), this);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field would
    // then press it and could start printing.
    write->setAutoDefault(false);
    close->setAutoDefault(false);
    app::markCancelButton(close);
    buttons->addWidget(write);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(write, &QPushButton::clicked, this, &FormScreen::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* FormScreen::field(const QString& setting) const { return findChild<QLineEdit*>(setting); }

// Relies on the object name given in the constructor; a number outside 1 to 12 finds nothing and
// gives a null pointer.
QCheckBox* FormScreen::box(int number) const
{
    return findChild<QCheckBox*>(QStringLiteral("kor13a%1").arg(number));
}

QPushButton* FormScreen::button(const QString& caption) const { return app::buttonByCaption(this, caption); }

void FormScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    app::switchOnFieldAdvance();
}

void FormScreen::print()
{
    if (!app::commitDateFields(this))
        return;  // the refused date is told, and the screen stays
    // The returned bool is not used, so the screen also closes after a cancelled printer dialog.
    app.step(QStringLiteral("kt1.pisi."), [&] { printRegistrationForms(app, half); });
    accept();
}

bool printRegistrationForms(app::App& app, app::Half half)
{
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    const int remembered = reg.recno();
    // Writes the mark into the register itself, and nothing here takes it off again. Record
    // numbers start at 1, so without a current record this does nothing.
    const auto markRemembered = [&] {
        if (remembered > 0)
            reg.replace(remembered, {{selekt, true}});
    };
    if (!anyMarked(reg))
        markRemembered();

    const int fSelekt = reg.field(selekt);
    // Built after the marking above, so a current pupil marked there is included. It has its own
    // condition in place of the register's filter: marked pupils the filter hides are printed too.
    const store::View marked(reg, reg.order(), {QStringLiteral("selekt"), [fSelekt](const store::Row& r) {
                                                    return r.value(fSelekt).toBool();
                                                }});
    std::vector<InsuredPerson> people;
    for (int recno : marked.recnos())
        people.push_back(InsuredPerson::of(reg.row(recno)));

    // Printing changes no mark, so the remembered pupil is marked before it when no marked pupil
    // is visible under the register's own filter: also a failed print leaves it marked.
    bool markedVisible = false;
    for (int recno : reg.visible())
        markedVisible = markedVisible || reg.row(recno).value(fSelekt).toBool();
    // The people are already copied, so a pupil marked here gets no page in this run. With three
    // marked pupils all hidden by the filter, three pages are printed and the current pupil is
    // marked besides.
    if (!markedVisible)
        markRemembered();

    // Reached when nothing was marked and there was no current record to mark; the printer dialog
    // is then not shown.
    if (people.empty())
        return false;
    const app::Printer printer = app::makePrinter();
    if (!app.ui().choosePrinter(*printer))
        return false;
    paintForms(*printer, FormContent::of(app), people);
    return true;
}

void openFormScreen(app::App& app, QWidget* parent, app::Half half)
{
    FormScreen screen(app, half, parent);
    screen.exec();
}

}  // namespace registration
