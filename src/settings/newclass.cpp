// The two new-class dialogs differ only in their buttons and in the check of addTypedClassDialog: one dialog
// with the kind as its parameter.

#include "settings/newclass.h"
#include "app/screencolour.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/classspelling.h"
#include "settings/classlist.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {
namespace {

// Decides the object name and the button captions, and whether add() refuses blank and already
// listed names.
enum class NewClassKind { ClassPage, PupilList };

// The result is left in added and addedClass, which run() reads after the dialog has closed. Both
// keep their initial values unless add() has committed a record.
class NewClassDialog : public QDialog {
public:
    NewClassDialog(app::App& a, NewClassKind k, const QString& typed, QWidget* parent)
        : QDialog(parent), app(a), kind(k)
    {
        setObjectName(kind == NewClassKind::ClassPage ? QStringLiteral("noviraz")
                                                      : QStringLiteral("noviraz1"));
        setWindowTitle(QStringLiteral("novi razred"));
        setModal(true);
        app::paintBackground(*this, app, QStringLiteral("boja4"));

        auto* layout = new QVBoxLayout(this);
        name = new QLineEdit(typed, this);
        name->setObjectName(QStringLiteral("razred"));
        // Both lookups are used without a test, so the table "razredi" and its field "razred" must
        // exist in the table definitions.
        const store::TableDef& def = *store::findTable(QStringLiteral("razredi"));
        // The limit follows the field width in the table, so changing the definition is enough. It
        // also cuts the prefilled text: with a width of 4, "8abcd" would become "8abc".
        name->setMaxLength(def.fields[size_t(def.fieldIndex(QStringLiteral("razred")))].width);
        layout->addWidget(name);
        auto* buttons = new QHBoxLayout;
        const bool page = kind == NewClassKind::ClassPage;
        auto* save = new QPushButton(page ? QStringLiteral("Spremi") : QStringLiteral("OK"), this);
        auto* leave = new QPushButton(page ? QStringLiteral("Izlaz") : QStringLiteral("X"), this);
        save->setDefault(true);
        // Keeps Enter on the save button even while this one has the focus.
        leave->setAutoDefault(false);
        buttons->addWidget(save);
        buttons->addWidget(leave);
        layout->addLayout(buttons);
        connect(save, &QPushButton::clicked, this,
                app::guarded(app, "POSTAVKE.razredi.novi.", [this] { add(); }));
        connect(leave, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
    }

    bool added = false;
    QString addedClass;

private:
    void add()
    {
        const QString text = name->text();
        // A blank name from the pupil list leaves the dialog open without a message; the class
        // page kind goes on to the insert.
        if (kind == NewClassKind::PupilList && text.trimmed().isEmpty())
            return;
        // Declared outside the block so that the message below comes after the transaction has
        // ended. A message box waits for the user and would otherwise hold the write lock all that
        // time.
        bool exists = false;
        {
            // The check and the insert under one write lock: no other copy adds the class between.
            store::Transaction tx(app.store);
            exists = kind == NewClassKind::PupilList && app::ClassSpelling(classTable(app)).listed(text);
            if (!exists) {
                const int recno = classTable(app).append({{QStringLiteral("razred"), text}});
                tx.commit();
                // Read back from the table, so the caller gets the class as it was stored and not
                // as it was typed.
                addedClass = classTable(app).row(recno).text(QStringLiteral("razred"));
            }
        }
        if (exists) {
            app.ui().message(QStringLiteral("Razred već postoji."), QStringLiteral("razredi"));
            // The dialog stays open, so the user can correct the name and try again.
            return;
        }
        added = true;
        accept();
    }

    app::App& app;
    NewClassKind kind;
    QLineEdit* name;
};

// Blocks until the dialog closes. A non-null added is overwritten in either case, and becomes
// empty when no class was added.
bool run(app::App& app, NewClassKind kind, const QString& typed, QWidget* parent, QString* added = nullptr)
{
    app.store.select(QStringLiteral("razredi"));
    NewClassDialog dialog(app, kind, typed, parent);
    dialog.exec();
    if (added)
        *added = dialog.addedClass;
    return dialog.added;
}

}  // namespace

bool addClassDialog(app::App& app, QWidget* parent)
{
    return run(app, NewClassKind::ClassPage, QString(), parent);
}

bool addTypedClassDialog(app::App& app, QWidget* parent, const QString& typed, QString* added)
{
    return run(app, NewClassKind::PupilList, typed, parent, added);
}

}  // namespace settings
