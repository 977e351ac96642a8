#include "pupils/pupilform.h"
#include "app/screencolour.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/classspelling.h"
#include "app/datefield.h"
#include "app/environment.h"
#include "app/halflabel.h"
#include "app/screenfit.h"
#include "pupils/choicelists.h"
#include "registration/oib.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

namespace pupils {
namespace {

const QString codeField = QStringLiteral("scov");

QString txt(const char* text) { return QString::fromUtf8(text); }

// Three address lines of a residence or stay: "pošta (broj i naziv):" (postal number and post
// office), "ulica i broj:", "naselje:".
QFormLayout* addressRows(QLineEdit* zip, QLineEdit* post, QLineEdit* street, QLineEdit* place)
{
    auto* rows = new QFormLayout;
    auto* postRow = new QHBoxLayout;
    zip->setMaximumWidth(zip->fontMetrics().horizontalAdvance(QString(8, QLatin1Char('9'))));
    postRow->addWidget(zip);
    postRow->addWidget(post, 1);
    rows->addRow(txt("pošta (broj i naziv):"), postRow);
    rows->addRow(txt("ulica i broj:"), street);
    rows->addRow(txt("naselje:"), place);
    return rows;
}

}  // namespace

PupilForm::PupilForm(app::App& a, app::Half half, FormKind k, const PupilEntry& e, int pupil, QWidget* parent)
    : QDialog(parent), app(a), reg(app::halfYear(half)), kind(k), original(e), recno(pupil)
{
    const bool isNew = kind == FormKind::New;
    setObjectName((isNew ? QStringLiteral("novi") : QStringLiteral("edit")) + reg.registerName);
    setWindowTitle(isNew ? txt("novi") : txt("izmjena"));
    setModal(true);
    app::paintBackground(*this, app, isNew ? QStringLiteral("boja4") : QStringLiteral("boja3"));

    QFormLayout* top = personRows(e);
    addClassAndPlaceRows(top);
    layOut(fieldsPage(top));
    fill(e);
}

// The code, the names, the identity numbers, the date of birth, the gender and whether the pupil works.
QFormLayout* PupilForm::personRows(const PupilEntry& e)
{
    auto* top = new QFormLayout;
    top->addRow(txt("šifra:"), addLine(codeField, 0));
    top->addRow(txt("ime:"), addLine(QStringLiteral("imecov"), 0));
    top->addRow(txt("prezime:"), addLine(QStringLiteral("prezcov"), 0));
    top->addRow(txt("ime roditelja:"), addLine(QStringLiteral("roditelj"), 0));
    top->addRow(txt("jmbg:"), addLine(QStringLiteral("jmbgcov"), 13));
    QLineEdit* oib = addLine(QStringLiteral("oib"), 11);
    top->addRow(txt("OIB:"), oib);
    // An OIB that fails its check is told once as it is left, and kept as typed.
    auto warned = std::make_shared<QString>(e.text(QStringLiteral("oib")).trimmed());
    connect(oib, &QLineEdit::editingFinished, this, [this, oib, warned] {
        const QString typed = oib->text().trimmed();
        if (typed == *warned)
            return;
        *warned = typed;
        const QString warning = registration::typedOibWarning(typed);
        if (!warning.isEmpty())
            app.ui().message(warning, QString(), app::Icon::Exclamation);
    });
    top->addRow(txt("datum rođenja:"), addLine(QStringLiteral("datrod"), 10));

    male = new QRadioButton(txt("M"), this);
    female = new QRadioButton(txt("Ž"), this);
    male->setObjectName(QStringLiteral("spol1"));
    female->setObjectName(QStringLiteral("spol2"));
    auto* gender = new QButtonGroup(this);
    gender->addButton(male, 1);
    gender->addButton(female, 2);
    (e.fields.value(QStringLiteral("spol")).toInt() == 1 ? male : female)->setChecked(true);
    auto* genderRow = new QHBoxLayout;
    genderRow->addWidget(male);
    genderRow->addWidget(female);
    genderRow->addStretch();
    top->addRow(txt("spol:"), genderRow);

    works = new QCheckBox(txt("radi"), this);
    works->setObjectName(QStringLiteral("statuscov"));
    works->setChecked(e.fields.value(QStringLiteral("statuscov")).toBool());
    top->addRow(QString(), works);
    return top;
}

// The class and the municipality, each with its list to choose from, and the remark.
void PupilForm::addClassAndPlaceRows(QFormLayout* top)
{
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(addLine(QStringLiteral("razred"), 10));
    auto* classButton = new QPushButton(txt("izbor razreda"), this);
    classRow->addWidget(classButton);
    classRow->addStretch();
    top->addRow(txt("razred:"), classRow);
    connect(classButton, &QPushButton::clicked, this,
            app::guarded(app, reg.trace + QStringLiteral("izborrazreda."), [this] { chooseClass(); }));

    auto* placeRow = new QHBoxLayout;
    QLineEdit* sgrop = addLine(QStringLiteral("sgrop"), 10);
    sgrop->setMaximumWidth(sgrop->fontMetrics().horizontalAdvance(QString(14, QLatin1Char('9'))));
    grop = new QLabel(this);
    grop->setObjectName(QStringLiteral("imegrop"));
    grop->setMinimumWidth(grop->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('M'))));
    auto* placeButton = new QPushButton(txt("izbor općine"), this);
    placeRow->addWidget(sgrop);
    placeRow->addWidget(grop, 1);
    placeRow->addWidget(placeButton);
    top->addRow(txt("grad/općina:"), placeRow);
    connect(placeButton, &QPushButton::clicked, this,
            app::guarded(app, reg.trace + QStringLiteral("izboropcine."), [this] { chooseMunicipality(); }));
    sgrop->installEventFilter(this);

    top->addRow(txt("napomena:"), addLine(QStringLiteral("napomenaco"), 0));
    for (QPushButton* b : {classButton, placeButton})
        b->setAutoDefault(false);
}

// The addresses of residence and stay below the rows, all in one page that scrolls.
QWidget* PupilForm::fieldsPage(QFormLayout* top)
{
    // One field after the other, so the Tab key goes through them in this order.
    const auto address = [this](const char* suffix) {
        QLineEdit* zip = addLine(QStringLiteral("zip") + QLatin1String(suffix), 0);
        QLineEdit* post = addLine(QStringLiteral("a1") + QLatin1String(suffix), 0);
        QLineEdit* street = addLine(QStringLiteral("a2") + QLatin1String(suffix), 0);
        QLineEdit* place = addLine(QStringLiteral("a6") + QLatin1String(suffix), 0);
        return addressRows(zip, post, street, place);
    };
    auto* home = new QGroupBox(txt("PREBIVALIŠTE:"), this);
    home->setLayout(address(""));
    auto* stay = new QGroupBox(txt("BORAVIŠTE:"), this);
    auto* stayLayout = new QHBoxLayout(stay);
    stayLayout->addLayout(address("b"), 1);
    stayLayout->addWidget(new QLabel(txt("(popunite samo\nako je različito\nod prebivališta)"), stay));

    auto* stayDates = new QHBoxLayout;
    stayDates->addWidget(new QLabel(txt("boravak od:"), this));
    stayDates->addWidget(addLine(QStringLiteral("borod"), 10));
    stayDates->addWidget(new QLabel(txt("do:"), this));
    stayDates->addWidget(addLine(QStringLiteral("bordo"), 10));
    stayDates->addStretch();

    // The fields scroll when the screen is too short for them; OK and X stay in sight below.
    auto* fields = new QWidget;
    auto* fieldRows = new QVBoxLayout(fields);
    fieldRows->setContentsMargins(0, 0, 0, 0);
    fieldRows->addWidget(app::halfOfYearLabel(reg.half, fields));
    fieldRows->addLayout(top);
    fieldRows->addWidget(home);
    fieldRows->addWidget(stay);
    fieldRows->addLayout(stayDates);
    return fields;
}

// OK and X below the scrolling page, the screen fitted to what it shows.
void PupilForm::layOut(QWidget* fields)
{
    auto* ok = new QPushButton(txt("OK"), this);
    cancel = new QPushButton(txt("X"), this);
    for (QPushButton* b : {ok, cancel})
        b->setAutoDefault(false);
    app::markCancelButton(cancel);
    connect(ok, &QPushButton::clicked, this, &PupilForm::accept);
    connect(cancel, &QPushButton::clicked, this, &PupilForm::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(fields);
    scroll->viewport()->setAutoFillBackground(false);
    fields->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    app::fitOnScreen(
        this,
        QSize(fields->sizeHint().width() + margins + scroll->verticalScrollBar()->sizeHint().width(),
              fields->sizeHint().height() + ok->sizeHint().height() + 3 * layout->spacing() + 2 * margins));
}

// The fields take the prepared values.
void PupilForm::fill(const PupilEntry& e)
{
    const bool isNew = kind == FormKind::New;
    lines[codeField]->setText(e.code);
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it.key() == codeField)
            continue;
        const QVariant v = e.fields.value(it.key());
        if (auto* date = qobject_cast<app::DateField*>(it.value()))
            date->setDate(v.toDate());
        else
            it.value()->setText(v.toString());
    }
    if (isNew) {
        grop->setText(txt("naziv"));
        lines[codeField]->installEventFilter(this);
    } else {
        const QString code = lines[QStringLiteral("sgrop")]->text();
        grop->setText(QString());
        if (!code.trimmed().isEmpty())
            app.step(reg.trace + QStringLiteral("izmjena.opcina."),
                     [&] { grop->setText(pupils::municipalityName(app, code)); });
    }
    lines[codeField]->setFocus();
}

QLineEdit* PupilForm::addLine(const QString& name, int limit)
{
    const store::TableDef* def = store::findTable(reg.registerName);
    const int i = def->fieldIndex(name);
    const bool date = i >= 0 && def->fields[size_t(i)].kind == store::Kind::D;
    // A date is read as its field is left: 05032009 and 5.3.09 both become 05/03/2009, and a date
    // that does not exist is refused there.
    QLineEdit* line = date ? new app::DateField(app, this) : new QLineEdit(this);
    line->setObjectName(name);
    const int width =
        i >= 0 && def->fields[size_t(i)].kind == store::Kind::C ? def->fields[size_t(i)].width : 0;
    // The limits the screens name, and never more than the record field holds.
    line->setMaxLength(limit > 0 ? (width > 0 ? std::min(limit, width) : limit)
                                 : (width > 0 ? width : 32767));
    const int shown = date ? 11 : (width > 0 && width <= 13 ? width + 3 : 0);  // short fields look short
    if (shown > 0)
        line->setMaximumWidth(line->fontMetrics().horizontalAdvance(QString(shown, QLatin1Char('0'))) + 12);
    lines[name] = line;
    return line;
}

PupilEntry PupilForm::entry() const
{
    PupilEntry e = original;  // the weekday flags and anything without a control go through unchanged
    e.code = lines[codeField]->text();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it.key() == codeField)
            continue;
        const auto* date = qobject_cast<const app::DateField*>(it.value());
        e.fields[it.key()] = date ? QVariant(date->date()) : QVariant(it.value()->text());
    }
    e.fields[QStringLiteral("spol")] = male->isChecked() ? 1.0 : 2.0;
    e.fields[QStringLiteral("statuscov")] = works->isChecked();
    return e;
}

void PupilForm::checkNewCode()
{
    QLineEdit* code = lines[codeField];
    const QString typed = code->text();
    if (typed.trimmed().isEmpty())
        return;
    if (livePupilWithCode(app.store.table(reg.registerName), typed)) {
        app.ui().message(txt("Šifra %1 već postoji.").arg(typed.trimmed()), txt("Daziv"));
        code->clear();
    }
}

void PupilForm::chooseClass()
{
    const store::Table& table = app.store.table(reg.registerName);
    const QString current = table.eof() ? QString() : table.current().text(QStringLiteral("razred"));
    if (auto chosen = chooseFromList(app, this, 2, classChoiceRows(app), current))
        lines[QStringLiteral("razred")]->setText(chosen->prenos);
    lines[QStringLiteral("razred")]->setFocus();
}

void PupilForm::chooseMunicipality()
{
    QLineEdit* code = lines[QStringLiteral("sgrop")];
    if (auto chosen = chooseFromList(app, this, 3, municipalityChoiceRows(app), QString())) {
        code->setText(chosen->prenos2);
        showMunicipality();
    }
    code->setFocus();
}

void PupilForm::showMunicipality()
{
    grop->setText(pupils::municipalityName(app, lines[QStringLiteral("sgrop")]->text()));
}

PupilForm::~PupilForm()
{
    // The fields lose the focus while they are taken down: nothing may look at them then.
    for (QLineEdit* line : std::as_const(lines))
        line->removeEventFilter(this);
}

bool PupilForm::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* sgrop = lines.value(QStringLiteral("sgrop"));
    if (watched == sgrop) {
        // The name follows the code when the field is entered and when it is left.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            && !sgrop->text().trimmed().isEmpty())
            app.step(reg.trace + QStringLiteral("opcina."), [this] { showMunicipality(); });
    } else if (watched == lines.value(codeField) && event->type() == QEvent::FocusOut && isVisible()) {
        // Leaving the code field for another field or button; not a message box or another window.
        // Going to "X" cancels the screen and checks nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != cancel)
            app.step(reg.trace + QStringLiteral("novi.sifra."), [this] { checkNewCode(); });
    }
    return QDialog::eventFilter(watched, event);
}

void PupilForm::keyPressEvent(QKeyEvent* event)
{
    // Enter leaves a field for the next one, as Tab does; it does not press a button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PupilForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.right() - frameGeometry().width() + 1, area.top());
    }
}

void PupilForm::accept()
{
    if (!app::commitDateFields(this))
        return;  // the refused date is told; the screen stays for the user to put it right
    const PupilEntry e = entry();
    app.step(reg.trace + (kind == FormKind::New ? QStringLiteral("novi.ok.") : QStringLiteral("izmjena.ok.")),
             [&] {
                 if (kind == FormKind::New)
                     storeNew(e);
                 else
                     storeEdit(e);
             });
    QDialog::accept();
}

PupilEntry PupilForm::withListedClass(PupilEntry e) const
{
    // "2.b" typed for the listed "2.B" is that class; a class the list lacks stays as typed.
    const QString razred = QStringLiteral("razred");
    if (app.store.isOpen(QStringLiteral("razredi")))
        if (const std::optional<QString> listed =
                app::ClassSpelling(app.store.table(QStringLiteral("razredi"))).listed(e.text(razred)))
            e.fields[razred] = *listed;
    return e;
}

void PupilForm::storeNew(const PupilEntry& typed)
{
    if (typed.code.trimmed().isEmpty())
        return;
    store::Table& table = app.store.table(reg.registerName);
    bool taken = false;
    {
        // The check and the insert under one write lock: no other copy adds the code in between.
        // The message waits until the lock is given back.
        store::Transaction tx(app.store);
        taken = livePupilWithCode(table, typed.code) != 0;
        if (!taken) {
            addPupil(table, withListedClass(typed));
            tx.commit();
        }
    }
    if (taken)
        app.ui().message(txt("Šifra %1 već postoji.").arg(typed.code.trimmed()), txt("Veskora"));
}

void PupilForm::storeEdit(const PupilEntry& typed)
{
    if (typed.code.trimmed().isEmpty()) {
        app.ui().message(txt("Prazna šifra."), txt(" "), app::Icon::Information);
        return;
    }
    store::Table& table = app.store.table(reg.registerName);
    QStringList holding;
    {
        // The check of the new code and the change under one write lock, as for a new pupil.
        store::Transaction tx(app.store);
        const QString present = table.row(recno).text(codeField);
        // The edit screen of the second half also refuses a code that the first half uses: one
        // message for each register that holds it.
        if (typed.code.trimmed() != present.trimmed())
            holding = registersHoldingCode(app, reg.half, typed.code);
        if (holding.isEmpty()) {
            pupils::storeEdit(app, table, recno, withListedClass(typed));
            tx.commit();
        }
    }
    for (qsizetype i = 0; i < holding.size(); ++i)
        app.ui().message(txt("Šifra već postoji."), txt("ljudi"), app::Icon::Information,
                         reg.half == app::Half::Second ? 1500 : 0);
    if (holding.isEmpty())
        table.go(recno);
}

bool openPupilForm(app::App& app, QWidget* parent, app::Half half, FormKind kind, const PupilEntry& entry,
                   int recno)
{
    PupilForm form(app, half, kind, entry, recno, parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace pupils
