/*
 * Shows one register as a grid and carries out the buttons beside it on the register table. Each
 * button action goes through run(), which keeps the busy count raised for its duration, and those
 * that change the table or its position end in reloadAt() or selectRecord(), so that the grid row
 * and the table's record pointer agree again. Both lead to rowRested(), which moves the pointer,
 * remembers the pupil's class and code and relabels the two class buttons. When the window becomes
 * active, activated() takes the settings anew and reloads, but not during an operation or an open
 * cell edit.
 */
#include "pupils/pupillist.h"
#include "app/screencolour.h"
#include "app/screenkit.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/classspelling.h"
#include "app/focusstyle.h"
#include "app/halflabel.h"
#include "app/screenfit.h"
#include "pupils/choicelists.h"
#include "pupils/daysentrylist.h"
#include "pupils/pupilform.h"
#include "pupils/pupilmodel.h"
#include "pupils/pupilrecords.h"
#include "pupils/search.h"
#include "settings/newclass.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace pupils {
namespace {

QString txt(const char* text) { return QString::fromUtf8(text); }

const QString selekt = QStringLiteral("selekt");
const QString razredField = QStringLiteral("razred");

// The register order labels, in the order of korporedakcov 1, 2, 3.
const QStringList orderLabels{QString::fromUtf8("redoslijed po šifri"),
                              QString::fromUtf8("redoslijed po šifri naopačke"),
                              QString::fromUtf8("redoslijed po razredu")};

QString fullName(const store::Row& r)
{
    return r.text(QStringLiteral("imecov")).trimmed() + QLatin1Char(' ')
           + r.text(QStringLiteral("prezcov")).trimmed();
}

// A count and not a flag, so guards can nest: when an inner one ends, the outer one still holds
// busy above zero. The destructor lowers it on early returns too.
struct BusyGuard {
    int& depth;
    explicit BusyGuard(int& d) : depth(d) { ++depth; }
    ~BusyGuard() { --depth; }
};

}  // namespace

// The grid has no rows yet after construction; the first showEvent() loads them through
// activated().
PupilList::PupilList(app::App& a, app::Half half, PupilListLinks l, QWidget* parent)
    : QDialog(parent), app(a), reg(app::halfYear(half)), links(std::move(l))
{
    setObjectName(reg.registerName);
    setWindowTitle(txt("učenice i učenici"));
    setModal(true);
    setAutoFillBackground(true);
    build();
    app::fitOnScreen(this, app::fontSized(this, 170, 46));
}

PupilList::~PupilList() = default;

store::Table& PupilList::table() const { return app.store.table(reg.registerName); }

void PupilList::build()
{
    buildGrid();
    QGridLayout* side = buildButtons();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);
}

// The grid of the register over its model.
void PupilList::buildGrid()
{
    model_ = new PupilModel(app, table(), reg.trace, this);
    // PupilModel::write() calls this when a class is typed into the grid. An empty result refuses
    // the edit; otherwise the returned spelling is stored in place of the typed one.
    model_->classCheck = [this](int, const QString& typed) { return typedClassAccepted(typed); };

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new PupilDelegate(table(), grid_));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab now moves from cell to cell, so the keyboard needs the separate way out of the grid set
    // on the next line.
    grid_->setTabKeyNavigation(true);
    app::leaveWithCtrlTab(grid_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setHighlightSections(false);
    const auto chars = [this](int n) {
        return grid_->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 14;
    };
    // One width per column, in the order of PupilModel::Column and measured in digits of the
    // grid's font. The loop below runs to ColumnCount, so a new column needs an entry here too, or
    // the read goes past the array. The widths belong to positions: they stay put when the two
    // name columns change places.
    const int widths[] = {chars(4), chars(8), chars(16), chars(18), chars(7), chars(5), chars(11), chars(12)};
    for (int c = 0; c < PupilModel::ColumnCount; ++c)
        grid_->setColumnWidth(c, widths[c]);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Connected after setModel(), because setting a model gives the view a new selection model and
    // a connection to the earlier one would not follow.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            app::guarded(app, reg.trace + QStringLiteral("red."), [this](const QModelIndex& current) {
                if (current.isValid())
                    rowRested(model_->recnoAt(current.row()));
            }));
}

// The buttons, the order box and the display choice beside the grid, in their groups.
QGridLayout* PupilList::buildButtons()
{
    auto* side = new QGridLayout;
    side->setVerticalSpacing(6);
    int row = 0;
    // Places a button at the current value of row without advancing it, so two calls with columns
    // 0 and 1 share a line. The caller steps row after the last button of the line.
    const auto add = [&](const QString& caption, const std::function<void()>& action, int column = 0,
                         int span = 1) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one of
        // them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        side->addWidget(b, row, column, 1, span);
        return b;
    };
    // Unlike add(), this advances row itself.
    const auto gap = [&] { side->setRowMinimumHeight(row++, 8); };

    side->addWidget(app::halfOfYearLabel(reg.half, this), row++, 0, 1, 2);
    add(
        txt("novi"), [this] { newPupil(); }, 0);
    add(
        txt("promjeni"), [this] { edit(); }, 1);
    ++row;
    add(
        txt("briši učenika"), [this] { deleteCurrent(); }, 0);
    add(
        txt("traži"), [this] { search(); }, 1);
    ++row;
    add(
        txt("vrh"), [this] { goFirst(); }, 0);
    add(
        txt("dno"), [this] { goLast(); }, 1);
    ++row;
    gap();

    order = new QComboBox(this);
    order->setObjectName(QStringLiteral("korporedakcov"));
    order->addItems(orderLabels);
    // activated is emitted only for a choice by the user, so setCurrentIndex() in activated() does
    // not come back here as a change of order.
    connect(order, &QComboBox::activated, this, &PupilList::orderChanged);
    side->addWidget(order, row++, 0, 1, 2);

    display = new QButtonGroup(this);
    auto* all = new QRadioButton(txt("prikaži sve"), this);
    auto* working = new QRadioButton(txt("prikaži samo koje rade"), this);
    // The ids are the values kept in the setting korprikazcov: 1 shows all, 2 only those who work.
    // idClicked passes them to filterChanged(), and it stays silent when activated() checks a
    // button by program.
    display->addButton(all, 1);
    display->addButton(working, 2);
    connect(display, &QButtonGroup::idClicked, this, &PupilList::filterChanged);
    side->addWidget(all, row++, 0, 1, 2);
    side->addWidget(working, row++, 0, 1, 2);
    gap();

    add(
        txt("označi sve"), [this] { markAll(true); }, 0);
    add(
        txt("odznači sve"), [this] { markAll(false); }, 1);
    ++row;
    markClassButton = new QPushButton(txt("označi "), this);
    unmarkClassButton = new QPushButton(txt("odznači "), this);
    // rowRested() rewrites the captions with the current class, so the object names are the fixed
    // way to find these two buttons.
    markClassButton->setObjectName(QStringLiteral("oznaciRazred"));
    unmarkClassButton->setObjectName(QStringLiteral("odznaciRazred"));
    for (QPushButton* b : {markClassButton, unmarkClassButton})
        b->setAutoDefault(false);
    connect(markClassButton, &QPushButton::clicked, this, [this] { markClass(true); });
    connect(unmarkClassButton, &QPushButton::clicked, this, [this] { markClass(false); });
    side->addWidget(markClassButton, row, 0);
    side->addWidget(unmarkClassButton, row++, 1);
    gap();

    add(
        txt("izbor razreda"), [this] { chooseClass(); }, 0, 2);
    ++row;
    add(
        txt("briši označene"), [this] { deleteSelected(); }, 0, 2);
    ++row;
    add(
        txt("lista za upis broja dana"), [this] { daysEntryList(); }, 0, 2);
    ++row;
    gap();
    add(
        txt("tiskanica 5"), [this] { registrationForm(); }, 0);
    add(
        txt("tisk.5 str.2"), [this] { formPageTwo(); }, 1);
    ++row;
    add(
        txt("spisak i datoteka za prijavu"), [this] { registrationList(); }, 0, 2);
    ++row;
    // The empty row below the last button takes the spare height, which keeps the buttons together
    // at the top.
    side->setRowStretch(row, 1);
    return side;
}

QPushButton* PupilList::button(const QString& caption) const { return app::buttonByCaption(this, caption); }

void PupilList::paintBackground() { app::paintBackground(*this, app, QStringLiteral("boja1")); }

void PupilList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events; only the first loads the grid here, and later
    // refreshes come from changeEvent().
    if (!shownOnce) {
        shownOnce = true;
        activated();
    }
}

void PupilList::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange is sent on gaining and on losing activation; isActiveWindow() lets only the
    // gain through.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || busy)
        return;
    // After the events of the activation, never in the middle of an operation or an edit.
    QTimer::singleShot(0, this, app::guarded(app, reg.trace + QStringLiteral("activate."), [this] {
                           QWidget* focus = QApplication::focusWidget();
                           // An open cell editor is a child of the grid and has the focus. The
                           // model reset in activated() would take the editor away together with
                           // the text typed so far.
                           const bool editing = focus && focus != grid_ && grid_->isAncestorOf(focus);
                           // Tested again because an operation may have begun, or the window lost
                           // activation, between the event and this call.
                           if (!busy && isActiveWindow() && !editing)
                               activated();
                       }));
}

void PupilList::activated()
{
    BusyGuard guard(busy);
    app.step(reg.trace + QStringLiteral("activate."), [&] {
        store::Table& t = table();
        app.store.select(t.name());
        const int k = app.settings.integer(QStringLiteral("korporedakcov"));
        // Settings 1 to 3 become box indexes 0 to 2, so 3 selects "redoslijed po razredu"; any
        // other value shows the first entry. This sets only the box and does not sort the table.
        order->setCurrentIndex(k >= 1 && k <= 3 ? k - 1 : 0);
        // Anything but 2 counts as 1, so button(shown) below finds one of the two ids and does not
        // return null.
        const int shown = app.settings.integer(QStringLiteral("korprikazcov")) == 2 ? 2 : 1;
        display->button(shown)->setChecked(true);
        applyDisplayFilter(t, shown);
        reloadAt(t.recno());
    });
    grid_->setFocus();
    paintBackground();
}

void PupilList::reloadAt(int recno)
{
    // Read before the reload, since the model reset clears the grid's current index. With no
    // current cell the column is -1, which becomes 0.
    const int column = std::max(0, grid_->currentIndex().column());
    model_->reload();
    selectRecord(recno, column);
}

void PupilList::selectRecord(int recno, int column)
{
    const int row = model_->rowOf(recno);
    // The pupil may be missing from the grid, for example under the display filter. Then the
    // current cell, the remembered class and code and the table pointer stay as they are.
    if (row < 0)
        return;
    // The default of -1 means the column the cursor is in, so moving between pupils keeps the
    // column.
    if (column < 0)
        column = std::max(0, grid_->currentIndex().column());
    const QModelIndex at = model_->index(row, column);
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
    rowRested(recno);  // also when the row was current already: the table cursor follows the grid
}

// Reached from the grid's row signal and directly from selectRecord(), so one move may run it
// twice; the second run only sets the same values again.
void PupilList::rowRested(int recno)
{
    if (!recno)
        return;
    store::Table& t = table();
    t.go(recno);
    const store::Row r = t.current();
    scovold = r.text(QStringLiteral("scov"));
    razred = r.text(razredField);
    markClassButton->setText(txt("označi ") + razred.trimmed());
    unmarkClassButton->setText(txt("odznači ") + razred.trimmed());
    model_->setCurrent(recno);
}

// The row comes from the table's record pointer and not from the grid's own cursor; -1 stands for
// a table at its end.
int PupilList::currentRow() const
{
    store::Table& t = table();
    return t.eof() ? -1 : model_->rowOf(t.recno());
}

// The guard covers the whole work, including dialogs opened within it. When such a dialog closes
// and this window becomes active, no refresh is started under the running operation; the work
// reloads the grid itself where it needs to.
void PupilList::run(const char* label, const std::function<void()>& work)
{
    BusyGuard guard(busy);
    app.step(reg.trace + QString::fromLatin1(label), work);
}

std::optional<QString> PupilList::classOfList(const QString& typed) const
{
    // Letter case aside: "4.z" is the class "4.Z" of the list, and the pupil takes that spelling.
    return app::ClassSpelling(app.store.table(QStringLiteral("razredi"))).listed(typed);
}

// Tries the class list first and asks only about an unknown class. The guard is needed because the
// question and the dialog take the activation away, and its return would otherwise reload the grid
// in the middle of the model's write.
std::optional<QString> PupilList::typedClassAccepted(const QString& typed)
{
    BusyGuard guard(busy);
    if (std::optional<QString> known = classOfList(typed))
        return known;
    const QString question = txt("Nepoznat razred (%1). Želite li upisati novi razred?").arg(typed.trimmed());
    if (!app.ui().question(question, QString(), app::Icon::Question))
        return std::nullopt;
    QString added;
    if (!settings::addTypedClassDialog(app, this, typed, &added))
        return classOfList(typed);  // not added here, but perhaps there by now
    return added;
}

// --- the buttons

void PupilList::newPupil()
{
    run("novi.", [&] {
        store::Table& t = table();
        PupilEntry e = blankEntry();
        e.code = nextCode(t);
        // The pointer goes to the first pupil before the form opens, so if the form leaves it
        // alone the grid comes back at the top.
        t.first();
        // The result is not used: true says only that OK was pressed, not that a pupil was stored.
        // The reload below follows the table's pointer in either case.
        openPupilForm(app, this, reg.half, FormKind::New, e);
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::edit()
{
    run("promjeni.", [&] {
        store::Table& t = table();
        if (t.eof())
            return;
        const int recno = t.recno();
        openPupilForm(app, this, reg.half, FormKind::Edit, entryOf(t, recno), recno);
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::deleteCurrent()
{
    run("brisi.", [&] {
        store::Table& t = table();
        if (t.eof())
            return;
        const int recno = t.recno();
        // The pupil's texts are taken before clearFilter(), which may read the tables again.
        const store::Row pupil = t.current();
        const QString name = fullName(pupil);
        const QString code = pupil.text(QStringLiteral("scov"));
        app.store.table(QStringLiteral("ljudivp")).clearFilter();
        // Found out before the question but reported only after the user confirms, so declining
        // ends the matter without the refusal message.
        const bool hasDays = hasPracticeDays(app, code);
        if (!app::confirmDelete(app, name))
            return;
        if (hasDays) {
            app.ui().message(name + txt(" ne može se pobrisati jer ima promet."), QString(), app::Icon::Stop,
                             1500);
            return;
        }
        const int row = currentRow();
        deletePupil(app, t, recno, true);
        model_->reload();
        // After the deletion the same row number holds the next pupil. Deleting row 9 of 0 to 9
        // leaves nine rows, and min(9, 8) selects the new last one. If the only pupil went, the
        // row is -1, there is no record to select and the pointer goes to the end.
        const int next = model_->recnoAt(std::min(row, model_->rowCount() - 1));
        if (next)
            selectRecord(next);
        else
            t.goEnd();
    });
    grid_->setFocus();
}

void PupilList::deleteSelected()
{
    run("brisioznacene.", [&] {
        store::Table& t = table();
        // The pupil under the cursor is marked first, so it belongs to the batch even if the user
        // did not tick it.
        if (!t.eof())
            t.replaceCurrent({{selekt, true}});
        const int keep = t.recno();
        const int fSelekt = t.field(selekt);
        // The record numbers are collected before anything is deleted, because deleting may change
        // the visible rows being walked through.
        std::vector<int> marked;
        for (int recno : t.visible())
            if (t.row(recno).value(fSelekt).toBool())
                marked.push_back(recno);
        for (int recno : marked) {
            const store::Row pupil = t.row(recno);
            const QString name = fullName(pupil);
            const bool hasDays = hasPracticeDays(app, pupil.text(QStringLiteral("scov")));
            // Each pupil is confirmed separately; a refusal skips that one and the loop goes on.
            if (!app::confirmDelete(app, name))
                continue;
            if (hasDays)
                app.ui().message(name + txt(" ne može se izbrisati jer ima promet."), QString(),
                                 app::Icon::Stop, 1500);
            else
                deletePupil(app, t, recno, false);
        }
        // The pupil the cursor was on may be among the deleted ones; then the grid starts from the
        // first.
        if (keep && t.isVisible(keep))
            t.go(keep);
        else
            t.first();
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::search()
{
    run("trazi.", [&] {
        // links.state is dereferenced here and must not be null; PupilListLinks creates one by
        // default. On success the search has moved the table pointer, and the grid follows it.
        if (searchRegister(app, *links.state, this, reg.half))
            selectRecord(table().recno());
    });
    grid_->setFocus();
}

void PupilList::goFirst()
{
    run("vrh.", [&] {
        if (table().first())
            selectRecord(table().recno());
    });
    grid_->setFocus();
}

void PupilList::goLast()
{
    run("dno.", [&] {
        if (table().last())
            selectRecord(table().recno());
    });
    grid_->setFocus();
}

void PupilList::orderChanged(int index)
{
    run("poredak.", [&] {
        store::Table& t = table();
        // Box indexes 0 to 2 are stored as 1 to 3, the reverse of the step in activated().
        app.settings.set(QStringLiteral("korporedakcov"), index + 1);
        store::setRegisterOrder(t, app::fromSetting<store::RegisterOrder>(index + 1), t.recno());
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::filterChanged(int korprikazcov)
{
    run("prikaz.", [&] {
        store::Table& t = table();
        app.settings.set(QStringLiteral("korprikazcov"), korprikazcov);
        applyDisplayFilter(t, korprikazcov);
        // The current pupil may not pass the new filter, so the cursor starts from the first one
        // shown, whereas activated() keeps its place.
        t.first();
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::markAll(bool mark)
{
    run(mark ? "oznacisve." : "odznacisve.", [&] {
        store::Table& t = table();
        t.replaceWhere(store::Condition{}, {{selekt, mark}});
        t.first();
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::markClass(bool mark)
{
    run(mark ? "oznacirazred." : "odznacirazred.", [&] {
        store::Table& t = table();
        // A copy, since rowRested() overwrites razred whenever the cursor comes to rest on a
        // pupil.
        const QString cls = razred;
        const store::Condition inClass = [cls](const store::Row& r) {
            return store::same(r.text(razredField), cls);
        };
        t.replaceWhere(inClass, {{selekt, mark}});
        // Moves the pointer to a pupil of the class, so the reload lands there and the button
        // captions keep naming that class.
        t.locate(inClass);
        reloadAt(t.recno());
    });
    grid_->setFocus();
}

void PupilList::chooseClass()
{
    run("izborrazreda.", [&] {
        store::Table& t = table();
        if (t.eof())
            return;
        const int recno = t.recno();
        const auto chosen = chooseFromList(app, this, 2, classChoiceRows(app), t.current().text(razredField));
        if (!chosen)
            return;
        t.replace(recno, {{razredField, chosen->prenos}});
        model_->refreshRecord(recno);
        // The row is normally current already, so the grid would send no row signal; this call
        // renews the remembered class and the captions. The grid is not reloaded, so in class
        // order the pupil keeps its old place until the next reload.
        selectRecord(recno, PupilModel::Class);
    });
    grid_->setFocus();
}

void PupilList::registrationForm()
{
    run("tiskanica5.", [&] {
        if (links.registrationForm)
            links.registrationForm(app, this, reg.half);
    });
}

void PupilList::formPageTwo()
{
    run("tiskanica5str2.", [&] {
        const QString path = app.path(QStringLiteral("str2.pdf"));
        if (!QFile::exists(path)) {
            app.ui().message(txt("Druga stranica tiskanice 5 (datoteka str2.pdf) nije u mapi %1.")
                                 .arg(QDir::toNativeSeparators(app.workdir)),
                             QString(), app::Icon::Exclamation);
            return;
        }
        app.os().openWithAssociated(path, false);
    });
}

void PupilList::daysEntryList()
{
    run("duivjp.", [&] { writeDaysEntryList(app, reg.half); });
}

void PupilList::registrationList()
{
    run("kcov.", [&] {
        store::Table& t = table();
        // The current pupil is marked before the count is taken: with nothing ticked and the
        // cursor on a pupil, the count passed on is 1. At the end of the table nothing is added.
        if (!t.eof()) {
            const int recno = t.recno();
            t.replace(recno, {{selekt, true}});
            model_->refreshRecord(recno);
        }
        // Every marked pupil of the register, as the registration file takes them.
        if (links.registrationList)
            links.registrationList(app, this, reg.half, markedPupilCount(t));
    });
}

void openPupilList(app::App& app, QWidget* parent, app::Half half, const PupilListLinks& links)
{
    // The list lives only until exec() returns. It holds its own copy of links, but the state
    // behind the shared pointer is common, so the search texts outlast it.
    PupilList list(app, half, links, parent);
    list.exec();
}

}  // namespace pupils
