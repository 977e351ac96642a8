// The page "razredi": the class list with in-place rename and its buttons.

#include "app/focusstyle.h"
#include "settings/classlist.h"
#include "settings/classprints.h"
#include "settings/newclass.h"
#include "settings/settingspages.h"
#include "settings/settingsscreen.h"

#include "app/app.h"
#include "app/boundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace settings {
namespace {

// The editor of a class name takes no more than the field holds.
class ClassNameDelegate : public QStyledItemDelegate {
public:
    ClassNameDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), width(maxLength) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base delegate picks the editor by the type of the cell's value, and text gets a
        // QLineEdit. An editor of another kind is returned without a limit.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(width);
        return editor;
    }

private:
    int width;
};

// Moving down from the last row asks for a new row.
class ClassListView : public QTableView {
public:
    using QTableView::QTableView;
    // May stay empty; the Down key then goes to the table view like the other keys.
    std::function<void()> belowLast;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int rows = model() ? model()->rowCount() : 0;
        // An empty list counts as standing on its last row, so Down can also start the first
        // class. With 3 rows only row index 2 asks for a new one; from a higher row, or with Shift
        // or Ctrl held, the key moves as in a plain table view.
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && belowLast
            && (rows == 0 || currentIndex().row() == rows - 1)) {
            belowLast();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// The class list beside a column of buttons. The view's current row leads: a change of row runs
// rowChanged, which moves the class table to that record and has the model repaint, so code that
// reads the table's current record, such as the class import, finds the chosen class. Renames, new
// classes, deletions and imports end in reload(), because sorting and removal shift the row
// numbers.
class ClassPage : public QWidget {
public:
    ClassPage(app::App& a, const SettingsLinks& l, QWidget* parent) : QWidget(parent), app(a), links(l)
    {
        model = new ClassListModel(app, this);
        view = new ClassListView(this);
        view->setObjectName(QStringLiteral("classList"));
        view->setModel(model);
        app::leaveWithCtrlTab(view);
        const store::TableDef& def = *store::findTable(QStringLiteral("razredi"));
        // The limit is the width of the field razred in the table definition, so the editor
        // follows the definition without a number of its own.
        view->setItemDelegate(
            new ClassNameDelegate(def.fields[size_t(def.fieldIndex(QStringLiteral("razred")))].width, view));
        // The current row is shown by the model's background colour, not by a selection; the
        // current index still moves with keys and mouse.
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        view->horizontalHeader()->setStretchLastSection(true);
        view->verticalHeader()->hide();
        view->belowLast = [this] { addRowBelowLast(); };
        // Must come after setModel(), which creates the selection model, and before the first
        // reload() below, so that the first row made current already reaches rowChanged.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                app::guarded(app, "POSTAVKE.razredi.red.",
                             [this](const QModelIndex& current) { rowChanged(current.row()); }));
        // Sorted again once the editing is over, not inside the commit of the editor.
        connect(model, &ClassListModel::renamed, this,
                app::guarded(app, "POSTAVKE.razredi.poredak.", [this] { reload(currentRecno()); }),
                Qt::QueuedConnection);

        auto* layout = new QHBoxLayout(this);
        layout->addWidget(view, 1);
        auto* buttons = new QVBoxLayout;
        // The name serves twice: "brisi" is the object name and also gives the step
        // "POSTAVKE.razredi.brisi.". The button is returned so that the import buttons can be
        // disabled where they are made.
        auto add = [&](const QString& caption, const QString& name, auto action) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(name);
            connect(b, &QPushButton::clicked, this,
                    app::guarded(app, QStringLiteral("POSTAVKE.razredi.") + name + QLatin1Char('.'), action));
            buttons->addWidget(b);
            return b;
        };
        add(QStringLiteral("novi"), QStringLiteral("novi"), [this] { newClass(); });
        add(QStringLiteral("briši"), QStringLiteral("brisi"), [this] { deleteCurrent(); });
        add(QStringLiteral("popis razreda"), QStringLiteral("pisi"), [this] { printClassList(app); });
        add(QStringLiteral("piši 1-8"), QStringLiteral("ispisp1"), [this] { printPupils(app::Half::First); });
        add(QStringLiteral("piši 9-12"), QStringLiteral("ispisp2"),
            [this] { printPupils(app::Half::Second); });
        buttons->addSpacing(16);
        // The class import belongs to the registry import, reached through the screen's links.
        add(QStringLiteral("import iz CSV (1.-8. mj.)"), QStringLiteral("import1"), [this] {
            importClass(app::Half::First);
        })->setEnabled(bool(links.importClass));
        add(QStringLiteral("import iz CSV (9.-12. mj.)"), QStringLiteral("import2"), [this] {
            importClass(app::Half::Second);
        })->setEnabled(bool(links.importClass));
        buttons->addStretch();
        layout->addLayout(buttons);

        app.step(QStringLiteral("POSTAVKE.razredi.start."), [this] {
            store::Table& classes = classTable(app);
            // The record number is read before reload() sorts the table again. At the end of the
            // table there is no record, and 0 makes reload() fall back to the first row.
            reload(classes.eof() ? 0 : classes.recno());
        });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Another step (the registry import) may have added classes meanwhile.
        app.step(QStringLiteral("POSTAVKE.razredi.prikaz."), [this] { reload(currentRecno()); });
        QWidget::showEvent(event);
    }

private:
    // Without a current index the row is -1; the callers take a result of 0 as no class chosen.
    int currentRecno() const { return model->recnoAt(view->currentIndex().row()); }

    // Reads the list again and makes the row of recno current (else the row at the same place).
    void reload(int recno, int fallbackRow = 0)
    {
        // The model's reset clears the view's current index. Setting it below is therefore a
        // change of row even when the number is the same, and rowChanged runs again. Callers have
        // to fetch the record number or row they want kept before this call.
        model->reload();
        int row = model->rowOf(recno);
        // With fallback row 4 and 4 rows left, min(4, 3) gives 3, the new last row. An empty list
        // gives min(0, -1) = -1; no index can be set then, so rowChanged(-1) is called directly to
        // clear the model's current record.
        if (row < 0)
            row = std::min(fallbackRow, model->rowCount() - 1);
        if (row >= 0)
            view->setCurrentIndex(model->index(row, 0));
        else
            rowChanged(-1);
    }

    void rowChanged(int row)
    {
        const int recno = model->recnoAt(row);
        // With no row the table stays on its record, and only the model's mark is cleared.
        if (recno != 0)
            classTable(app).go(recno);
        model->setCurrent(recno);
    }

    void addRowBelowLast()
    {
        app.step(QStringLiteral("POSTAVKE.razredi.dodaj."), [this] {
            // The nameless record is in the table at once, before anything is typed. No reload()
            // is needed, as the model adds the row itself, and making it current moves the table
            // there through rowChanged.
            const int row = model->appendEmpty();
            view->setCurrentIndex(model->index(row, 0));
        });  // called from the view's key handler
    }

    void newClass()
    {
        // After a confirmed dialog the record on which the class table stands becomes the current
        // row; otherwise the list is left alone.
        if (addClassDialog(app, this))
            reload(classTable(app).recno());
    }

    void deleteCurrent()
    {
        const int recno = currentRecno();
        if (recno == 0)
            return;
        // Kept from before the deletion, since the record can no longer be looked up afterwards.
        // Passing 0 as the record makes reload() use this place, so the cursor stays where the
        // class was.
        const int row = view->currentIndex().row();
        if (deleteClass(app, recno))
            reload(0, row);
    }

    void printPupils(app::Half half)
    {
        const int recno = currentRecno();
        if (recno == 0)
            return;
        const QString cls = classTable(app).row(recno).text(QStringLiteral("razred")).trimmed();
        printClassPupils(app, half, cls);
    }

    void importClass(app::Half half)
    {
        if (!links.importClass)
            return;
        // Read first because the import works on the same table and may move its current record.
        const int recno = currentRecno();
        app.step(QStringLiteral("POSTAVKE.razredi.import%1.").arg(app::halfYear(half).number),
                 [&] { links.importClass(app, half); });
        // Outside the step, so the list is also read again when the import was cancelled.
        reload(recno);
    }

    app::App& app;
    // Held by reference and read at each click on an import button, so the caller's object must
    // outlive the page.
    const SettingsLinks& links;
    ClassListModel* model;
    ClassListView* view;
};

}  // namespace

QWidget* classPage(app::App& app, const SettingsLinks& links, QWidget* parent)
{
    return new ClassPage(app, links, parent);
}

}  // namespace settings
