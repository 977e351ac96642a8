/*
 * Runs the modal entry of practice days for one half-year on promet. A typical button handler
 * calls finishCell() to write the open editor and check the code, changes the table, and ends with
 * goTo(), which refreshes the model and passes to cellChanged() to bring totals, order, record
 * pointer and colours in line. The user's own moves arrive through onCurrentChanged(), which first
 * checks a code cell that is being left. The busy flag keeps cell changes made by the screen from
 * being handled as the user's, and lastRecno, lastColumn and rememberedCode carry the previous
 * cell over to the next move.
 */
#include "computation/entryscreen.h"
#include "app/boundary.h"
#include "app/focusstyle.h"
#include "app/halflabel.h"
#include "app/screencolour.h"
#include "app/screenfit.h"
#include "app/screenkit.h"

#include "computation/addpupils.h"
#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/halfyearprint.h"
#include "computation/marklist.h"
#include "computation/reportdialog.h"
#include "computation/restore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace computation {

// The month and period totals, each label standing under its column of the grid.
class TotalsBar : public QWidget {
public:
    TotalsBar(EntryGrid* g, QWidget* parent) : QWidget(parent), grid(g)
    {
        setFixedHeight(fontMetrics().height() + 10);
        // Resizing a column, a new header geometry and scrolling sideways each shift the columns,
        // so each of them places the labels again.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TotalsBar::place);
        connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &TotalsBar::place);
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TotalsBar::place);
    }

    // The bar owns the label and the caller only sets its text. There is no layout: the label has
    // no proper position until place() runs, at the latest when the bar is shown.
    QLabel* add(int column, const QString& name)
    {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, Qt::white);
        label->setPalette(p);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        labels.push_back({column, label});
        return label;
    }

    void place()
    {
        for (auto& [column, label] : labels) {
            // The column's position counts from the grid's viewport, which starts further right
            // than the bar because of the row header and frame. Going through global coordinates
            // removes that offset, also while the grid is scrolled.
            const QPoint at =
                mapFromGlobal(grid->viewport()->mapToGlobal(QPoint(grid->columnViewportPosition(column), 0)));
            label->setGeometry(at.x(), 2, grid->columnWidth(column), height() - 4);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

private:
    EntryGrid* grid;
    std::vector<std::pair<int, QLabel*>> labels;
};

namespace {

const QString fScov = QStringLiteral("scov");
const QString fSvp = QStringLiteral("svp");
const QString fSobr = QStringLiteral("sobr");
const QString fRazred = QStringLiteral("razred");

}  // namespace

// The pupil choice, the class choice and the print dialog are reached through these links, so a
// caller can hand the screen other functions in their place.
EntryScreenLinks EntryScreenLinks::program()
{
    EntryScreenLinks d;
    d.pickPupil = [](app::App& a, QWidget* parent, int listKind, std::vector<app::ChoiceRow>& arcov,
                     const QString& scov) { return pupils::pickPupil(a, parent, listKind, arcov, scov); };
    d.pickClass = [](app::App& a, QWidget* parent, int listKind, const std::vector<QStringList>& rows,
                     const QString& highlight) {
        return pupils::chooseFromList(a, parent, listKind, rows, highlight);
    };
    d.print = [](app::App& a, QWidget* parent, app::Half half) { openHalfYearPrintDialog(a, parent, half); };
    return d;
}

EntryScreen::EntryScreen(app::App& a, app::Half half, EntryScreenLinks d, QWidget* parent)
    : QDialog(parent), app(a), period_(app::halfYear(half)), dialogs(std::move(d)),
      promet(a.store.table(QStringLiteral("promet")))
{
    // No close box: "X" is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("obračun"));
    setObjectName(period_.entryScreen);
    setModal(true);
    setAutoFillBackground(true);

    model_ = new EntryModel(app, period_, this);
    grid_ = new EntryGrid(this);
    // Has to come before the connection to selectionModel() below, since setting a model gives the
    // view a new selection model.
    grid_->setEntryModel(model_);
    app::leaveWithCtrlTab(grid_);
    grid_->belowLast = [this] { return appendRow(); };
    // A typed count changes the sums by its difference: a month at 140 in which 12 becomes 15 goes
    // to 143 without reading promet again. The two revisions show that nothing else was written in
    // between. The labels follow at the next cellChanged().
    connect(model_, &EntryModel::daysWritten, this,
            [this](int month, int difference, quint64 before, quint64 after) {
                if (totalsRevision != before)
                    return;  // the totals were not current: the next change of cell sums them afresh
                totals_.month[size_t(month)] += difference;
                totals_.period += difference;
                totalsRevision = after;
            });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            app::guarded(app, "PROMET.grid.current.",
                         [this](const QModelIndex& current) { onCurrentChanged(current); }));

    totals = new TotalsBar(grid_, this);
    for (int m = period_.firstMonth; m <= period_.lastMonth; ++m)
        monthTotals[m] = totals->add(model_->columnOf(m), QStringLiteral("total_%1").arg(m));
    periodTotal_ = totals->add(model_->totalColumn(), QStringLiteral("total"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(app::halfOfYearLabel(half, this));
    layout->addWidget(grid_, 1);
    layout->addWidget(totals);
    layout->addWidget(status_);
    buildButtons();

    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        app::fitOnScreen(this, screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The order is set first, so that the refresh in goTo() takes the rows in it. The screen opens
    // on the record promet stands on, or on the first row if that record is not shown.
    applyViewOrder();
    goTo(promet.recno(), EntryModel::Code);
}

EntryScreen::~EntryScreen()
{
    // An edit still open is written now, while the screen is whole; left to the editor's own end
    // among the children, its write would reach this screen half destroyed.
    app.step(QStringLiteral("PROMET.kraj."), [this] { grid_->finishEditing(); });
    // The model and the grid are children and are destroyed after this class's own members, so
    // their late signals must no longer reach the handlers.
    disconnect(model_, nullptr, this, nullptr);
    disconnect(grid_->selectionModel(), nullptr, this, nullptr);
}

void EntryScreen::buildButtons()
{
    // Two rows under the totals: what changes rows, then where to look and the way out.
    auto* rows = new QVBoxLayout;
    static_cast<QVBoxLayout*>(layout())->addLayout(rows);
    QHBoxLayout* row = nullptr;
    // Builds a button in whichever row the variable row points to at that moment, so row has to be
    // assigned before the first call. The action may be a member function or any callable, and it
    // runs guarded under the button's caption.
    auto add = [&](const QString& caption, auto onClick) {
        auto* b = new QPushButton(caption, this);
        // In a dialog an auto-default button is pressed by Enter, which here belongs to the grid.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus in the grid's cell
        b->setMinimumWidth(b->sizeHint().width() + 16);
        connect(b, &QPushButton::clicked, this,
                app::guarded(app, QStringLiteral("PROMET.") + caption + QLatin1Char('.'), [this, onClick] {
                    if constexpr (std::is_member_function_pointer_v<decltype(onClick)>)
                        (this->*onClick)();
                    else
                        onClick();
                }));
        row->addWidget(b);
        return b;
    };
    rows->addLayout(row = new QHBoxLayout);
    add(QStringLiteral("upiši"), &EntryScreen::addPupils);
    add(QStringLiteral("izbor učenika"), &EntryScreen::choosePupil);
    add(QStringLiteral("promjena razreda"), &EntryScreen::changeClass);
    add(QStringLiteral("briši"), &EntryScreen::deleteRow);
    add(QStringLiteral("povratak brisanih"), &EntryScreen::restoreRows);
    row->addStretch(1);
    add(QStringLiteral("ispis obračuna"), &EntryScreen::print);

    rows->addLayout(row = new QHBoxLayout);
    add(QStringLiteral("vrh"), &EntryScreen::goFirst);
    add(QStringLiteral("dno"), &EntryScreen::goLast);
    row->addSpacing(24);
    pregled = add(QStringLiteral("pregled"), [this] { setView(app::EntryView::Overview); });
    unos = add(QStringLiteral("unos"), [this] { setView(app::EntryView::AsEntered); });
    // The group keeps exactly one of the two views pressed. Setting the check in code emits no
    // clicked signal, so showing the stored view does not run setView().
    auto* views = new QButtonGroup(this);
    for (QPushButton* b : {pregled, unos}) {
        b->setCheckable(true);
        views->addButton(b);
    }
    (dialogs.state->prometorder == app::EntryView::AsEntered ? unos : pregled)->setChecked(true);
    row->addStretch(1);
    add(QStringLiteral("X"), &EntryScreen::closeScreen)->setToolTip(QStringLiteral("Kraj"));
}

QPushButton* EntryScreen::button(const QString& caption) const { return app::buttonByCaption(this, caption); }

// Null for a month outside the period.
QLabel* EntryScreen::monthTotal(int month) const
{
    const auto it = monthTotals.find(month);
    return it == monthTotals.end() ? nullptr : it->second;
}

int EntryScreen::currentRecno() const { return model_->recnoAt(grid_->currentIndex().row()); }

// Without a current cell the code column is assumed, so that a following goTo() has a column that
// takes input.
int EntryScreen::currentColumn() const
{
    return grid_->currentIndex().isValid() ? grid_->currentIndex().column() : int(EntryModel::Code);
}

// Changes the order in promet only; the grid shows it after the model's next refresh().
void EntryScreen::applyViewOrder()
{
    app.step(QStringLiteral("PROMET.poredak."),
             [&] { promet.setOrder(viewOrder(dialogs.state->prometorder)); });
}

void EntryScreen::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event arrives when the window loses activation as well as when it gains it, hence the
    // second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        app.step(QStringLiteral("PROMET.activate.start."), [this] { activated(); });
}

// Restores what may have changed while another window was in front: the order of promet, the
// maximised state and the colours, which are read from the settings again.
void EntryScreen::activated()
{
    app.step(QStringLiteral("PROMET.activate.start."));
    applyViewOrder();
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    app::paintBackground(*this, app, QStringLiteral("boja2"));
    model_->redraw();
}

void EntryScreen::onCurrentChanged(const QModelIndex& current)
{
    if (busy)
        return;
    // Checking the code can open a question and write to promet; a cell change arising from that
    // must not start this handler again.
    busy = true;
    // The cell being left is known by its record number and not by its row, because a refresh may
    // have moved the record since.
    if (lastColumn == EntryModel::Code && lastRecno)
        leaveCodeCell(lastRecno);
    const int recno = model_->recnoAt(current.row());
    busy = false;
    cellChanged(recno, current.isValid() ? current.column() : int(EntryModel::Code));
}

// Brings everything that depends on the current cell up to date. The sequence matters: the order
// is set before refresh() takes the rows, and the current record is set before redraw() paints its
// marker. It stays busy throughout, since it may set the grid's current cell itself.
void EntryScreen::cellChanged(int recno, int column)
{
    busy = true;
    app.step(QStringLiteral("PROMET.grid.afterrowcolchange."), [&] {
        if (promet.revision() != totalsRevision) {  // moving about without typing sums nothing
            totals_ = periodTotals(promet, period_);
            totalsRevision = promet.revision();
        }
        for (auto& [m, label] : monthTotals)
            label->setText(QString::number(totals_.month[size_t(m)]));
        periodTotal_->setText(QString::number(totals_.period));
        promet.setOrder(viewOrder(dialogs.state->prometorder));
        // appendRow() creates a record without a period; it receives one when the cursor first
        // reaches it.
        if (recno && promet.row(recno).text(fSobr).isEmpty())
            promet.replace(recno, {{fSobr, period_.period}});  // a row the grid has just appended
        // Keeps the table's own record pointer on the grid's row, which the constructor and
        // print() rely on when they start from promet.recno().
        if (recno)
            promet.go(recno);
        model_->setCurrent(recno);
        // A reset makes the view lose its current cell, so it is set again from the record number.
        // After a mere reordering the persistent indexes have already carried it along.
        if (model_->refresh() == EntryModel::Change::Reset && recno)
            grid_->setCurrentIndex(model_->index(model_->rowOf(recno), column));
        model_->redraw();
        grid_->scrollTo(grid_->currentIndex());
    });
    // The code as it was on entering the cell, for leaveCodeCell() to compare with; empty in any
    // other column.
    rememberedCode = column == EntryModel::Code && recno ? promet.row(recno).text(fScov) : QString();
    lastRecno = recno;
    lastColumn = column;
    busy = false;
}

// Checks a code after it has been typed. The grid has already stored the new code by now, so a
// refusal means writing the old one back: 1001 overtyped with 1002 and refused becomes 1001 again.
void EntryScreen::leaveCodeCell(int recno)
{
    app.step(QStringLiteral("PROMET.sifra.valid."), [&] {
        QString code = promet.row(recno).text(fScov);
        const QString old = rememberedCode;
        // Filling a blank code cell or leaving the code as it was asks nothing.
        if (!old.trimmed().isEmpty() && !store::same(old, code)) {
            if (!app::confirmReplace(app, old, code)) {
                promet.replace(recno, {{fScov, old}});
                code = old;
            }
        }
        // A row that has a code but no svp yet receives its value here; one already set is left
        // alone.
        if (!code.trimmed().isEmpty() && promet.row(recno).text(fSvp).trimmed().isEmpty())
            promet.replace(recno, {{fSvp, QStringLiteral("20")}});
        // Remembering the accepted code keeps a second call for the same cell from asking again.
        rememberedCode = code;
        model_->redrawRecord(recno);
    });
}

// The button handlers call this first, because a click leaves the focus, and with it an open
// editor, in the grid. Otherwise the typed text would not yet be in promet when the handler reads
// or changes the row.
void EntryScreen::finishCell()
{
    grid_->finishEditing();
    if (currentColumn() == EntryModel::Code && currentRecno()) {
        leaveCodeCell(currentRecno());  // a button takes the focus out of the code cell
        rememberedCode = promet.row(currentRecno()).text(fScov);
    }
}

// Serves the grid's belowLast. If the step fails, recno stays 0 and the answer -1 keeps the cursor
// where it is.
int EntryScreen::appendRow()
{
    int recno = 0;
    app.step(QStringLiteral("PROMET.grid.novi."), [&] { recno = promet.append({}); });
    return recno ? model_->addRow(recno) : -1;
}

// Moves the grid to a record from code. The busy flag silences the view's signal and cellChanged()
// is called directly, so it runs once even if the cell is already current. This bypasses the check
// of the code cell being left, which is why handlers call finishCell() beforehand.
void EntryScreen::goTo(int recno, int column)
{
    busy = true;
    model_->refresh();
    int row = model_->rowOf(recno);
    // A record that is not shown, for instance after a deletion, gives way to the first row; with
    // no rows the current cell is cleared.
    if (row < 0 && model_->rowCount() > 0)
        row = 0;
    grid_->setCurrentIndex(row < 0 ? QModelIndex() : model_->index(row, column));
    busy = false;
    cellChanged(model_->recnoAt(row), column);
    grid_->setFocus();
}

void EntryScreen::deleteRow()
{
    app.step(QStringLiteral("PROMET.briši."));
    finishCell();
    const int recno = currentRecno();
    const int column = currentColumn();
    // Noted before the deletion, because the row above is where the cursor goes afterwards.
    const int before = model_->recnoAt(grid_->currentIndex().row() - 1);
    app.step(QStringLiteral("PROMET.briši."), [&] {
        if (!recno)
            return;
        const QString question = QStringLiteral("Zaista želite poništiti obračun\n")
                                 + promet.row(recno).text(fScov) + QLatin1Char('?');
        if (app.ui().stopu(question))
            promet.remove(recno, app.today());
    });
    applyViewOrder();
    int target = before;
    app.step(QStringLiteral("PROMET.briši.položaj."), [&] {
        // With no record above, the cursor goes to the first record left in promet's order.
        if (target)
            return;
        if (promet.first())
            target = promet.recno();
        else  // the period is empty now: one fresh blank row
            target = promet.append(
                {{fSobr, period_.period}, {QStringLiteral("codepro"), FreshNames(promet).next()}});
    });
    goTo(target, column);
}

// Tidies the period and closes the dialog. The open cell is written first, so that a code typed
// last is not taken for a missing one.
void EntryScreen::closeScreen()
{
    app.step(QStringLiteral("PROMET.kraj."));
    finishCell();
    const QString sobr = period_.period;
    // Both clean-ups test the period themselves, so rows of the other half-year do not match.
    auto ofPeriod = [sobr](const store::Row& r) { return store::same(r.text(fSobr), sobr); };
    app.step(QStringLiteral("PROMET.kraj.svp."), [&] {
        promet.replaceWhere(
            [&](const store::Row& r) { return ofPeriod(r) && r.text(fSvp).trimmed().isEmpty(); },
            QVariantMap{{fSvp, QStringLiteral("20")}});
    });
    // Rows that never received a code, such as a blank one added by moving below the end, are
    // removed on leaving.
    app.step(QStringLiteral("PROMET.kraj.prazni."), [&] {
        promet.removeWhere(
            [&](const store::Row& r) { return ofPeriod(r) && r.text(fScov).trimmed().isEmpty(); },
            app.today());
    });
    // Comes after the clean-ups. The table is shared with the rest of the program and should not
    // keep this screen's filter.
    app.step(QStringLiteral("PROMET.kraj.filter."), [&] { promet.clearFilter(); });
    accept();
}

void EntryScreen::addPupils()
{
    app.step(QStringLiteral("PROMET.upiši."));
    finishCell();
    const int column = currentColumn();
    addPupilsOfChosenClasses();
    // Makes promet the selected table again, whichever one the adding left selected.
    app.store.select(promet.name());
    applyViewOrder();
    promet.first();
    goTo(promet.recno(), column);
}

// Works in stages: list the classes, let the user mark some, list their pupils, let the user mark
// those, then add them. A failed class list, an empty one or a closed class choice ends it early
// with promet's rows untouched by the later stages.
void EntryScreen::addPupilsOfChosenClasses()
{
    int classes = 0;
    if (!app.step(QStringLiteral("PROMET.upiši.razredi."), [&] { classes = writeClassList(app, period_); }))
        return;
    if (classes == 0) {
        app.ui().message(QStringLiteral("Nema upisanih razreda."), QStringLiteral(" "));
        return;
    }
    if (!chooseClasses(app, this))
        return;  // the class choice closed: nothing is cleaned up either
    // A failure here skips the pupil choice but not the removal of blank rows at the end.
    const bool listed =
        app.step(QStringLiteral("PROMET.upiši.učenici."), [&] { writePupilList(app, period_); });
    if (listed && choosePupils(app, this)) {
        // The callback shows the progress in the status line while pupils are being added.
        const AddResult result =
            addMarkedPupils(app, period_, [&](const QString& text) { status_->setText(text); });
        if (result.complete()) {
            status_->setText(QStringLiteral("upisano 20"));
        } else {
            status_->setText(QStringLiteral("NISU SVI UPISANI 20"));
            app.ui().message(QStringLiteral("Nisu svi prebačeni"));
        }
    }
    app.step(QStringLiteral("PROMET.upiši.čišćenje."), [&] { deleteBlankRows(app, period_); });
}

void EntryScreen::choosePupil()
{
    app.step(QStringLiteral("PROMET.izbor."));
    finishCell();
    const int recno = currentRecno();
    app.step(QStringLiteral("PROMET.izbor."), [&] {
        dialogs.state->arcov = pupilPickRows(app, period_);
        // app.scov carries the code chosen last into the next choice; it is updated only once a
        // choice has been written.
        const std::optional<pupils::Pick> pick =
            dialogs.pickPupil(app, this, period_.pickListKind, dialogs.state->arcov, app.scov);
        // A closed dialog, a blank code or the lack of a current row leaves everything as it was.
        if (!pick || pick->prenos1.trimmed().isEmpty() || !recno)
            return;
        const QString code = pick->prenos1;
        const QString old = promet.row(recno).text(fScov);
        if (!old.trimmed().isEmpty()) {
            if (!app::confirmReplace(app, old, code))
                return;
        }
        const store::Table& reg = app.store.table(period_.registerName);
        // The class comes from the register that belongs to the period; a code not found there
        // leaves the class empty.
        const int pupil = pupilByCode(reg, code);
        // Code, svp and class are written together. goTo() then remembers the new code, so leaving
        // the cell does not ask about the same replacement again.
        promet.replace(recno, {{fScov, code},
                               {fSvp, QStringLiteral("20")},
                               {fRazred, pupil ? reg.row(pupil).text(fRazred) : QString()}});
        app.scov = code;
    });
    goTo(recno, currentColumn());
}

void EntryScreen::changeClass()
{
    app.step(QStringLiteral("PROMET.razred."));
    finishCell();
    const int recno = currentRecno();
    app.step(QStringLiteral("PROMET.razred."), [&] {
        const std::vector<QStringList> rows = pupils::classChoiceRows(app);
        const QString current = recno ? promet.row(recno).text(fRazred) : QString();
        const std::optional<pupils::Choice> chosen = dialogs.pickClass(app, this, 2, rows, current);
        // Nothing is written if the dialog was closed, the choice is empty or there is no current
        // row.
        if (chosen && !chosen->prenos.isEmpty() && recno)
            promet.replace(recno, {{fRazred, chosen->prenos}});
    });
    goTo(recno, currentColumn());
}

void EntryScreen::restoreRows()
{
    app.step(QStringLiteral("PROMET.povratak."));
    finishCell();
    // Taken before the dialog opens: restored rows can shift positions, but the record number
    // still finds the same row.
    const int recno = currentRecno();
    const int column = currentColumn();
    restoreDeletedRows(app, period_, this);
    applyViewOrder();
    goTo(recno, column);
}

void EntryScreen::goFirst()
{
    app.step(QStringLiteral("PROMET.vrh."));
    finishCell();
    // The table moves and the grid follows, so the first row is the one in promet's own order.
    promet.first();
    goTo(promet.recno(), currentColumn());
}

void EntryScreen::goLast()
{
    app.step(QStringLiteral("PROMET.dno."));
    finishCell();
    promet.last();
    goTo(promet.recno(), currentColumn());
}

void EntryScreen::setView(app::EntryView view)
{
    app.step(QStringLiteral("PROMET.pregled."));
    finishCell();
    // Read before the order changes, so that the same record stays current in the other view.
    const int recno = currentRecno();
    dialogs.state->prometorder = view;
    (view == app::EntryView::AsEntered ? unos : pregled)->setChecked(true);
    applyViewOrder();
    goTo(recno, EntryModel::Code);
}

// The open cell is written before printing, so the print can include it. Afterwards the order is
// set again and the grid goes to the record promet then stands on, in the column it had before.
void EntryScreen::print()
{
    app.step(QStringLiteral("PROMET.ispis."));
    finishCell();
    const int column = currentColumn();
    app.step(QStringLiteral("PROMET.ispis."), [&] { dialogs.print(app, this, period_.half); });
    applyViewOrder();
    goTo(promet.recno(), column);
}

// Returns only after the screen has closed. Its destructor then runs here and writes an edit that
// is still open.
void openEntryScreen(app::App& app, QWidget* parent, app::Half half, const EntryScreenLinks& links)
{
    EntryScreen screen(app, half, links, parent);
    screen.exec();
}

}  // namespace computation
