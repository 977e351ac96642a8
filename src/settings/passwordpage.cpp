// The page "lozinka": three masked entry fields and "promijeni lozinku".

#include "settings/password.h"
#include "settings/settingsfields.h"
#include "settings/settingspages.h"

#include "app/app.h"
#include "app/boundary.h"
#include "store/store.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

namespace {
// Limits the entry fields and is checked again, on the trimmed text, before a new password is
// accepted.
constexpr int passwordLength = 10;
}

// Works on the settings and not on the widgets, so it relies on the bound fields having put their
// text there. The checks run in a fixed order: old password, equality of the new ones, length. The
// first that fails shows its message and returns before anything is changed.
bool changeProgramPassword(app::App& app)
{
    app::Settings& s = app.settings;
    const QString old = s.text(QStringLiteral("korpwd1"));
    const QString fresh = s.text(QStringLiteral("korpwd2"));
    const QString again = s.text(QStringLiteral("korpwd3"));
    if (!s.checkProgramPassword(old)) {
        app.ui().message(QStringLiteral("pogrešna lozinka"));
        return false;
    }
    if (!store::same(fresh, again)) {
        app.ui().message(QStringLiteral("nova lozinka i nova lozinka (opet) nisu jednake"));
        return false;
    }
    // Blanks at either end do not count: ten characters followed by two blanks have a size of ten
    // and pass.
    if (fresh.trimmed().size() > passwordLength) {
        app.ui().message(QStringLiteral("nova lozinka može biti sastavljena od najviše deset znakova"));
        return false;
    }
    // Has to come before the save, which writes the settings as they stand and so includes the new
    // password's digest.
    s.setProgramPassword(fresh);
    const bool saved =
        app.step(QStringLiteral("POSTAVKE.lozinka.spremi."), [&] { s.save(app.path(app::settingsFile())); });
    // Success is reported just when the save step succeeded, and the caller gets the same result.
    if (saved)
        app.ui().message(QStringLiteral("lozinka promijenjena"));
    return saved;
}

QWidget* passwordPage(app::App& app, QWidget* parent)
{
    app::Settings& s = app.settings;
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("lozinka za ulaz u program (max. 10 znakova):"), page));
    auto* form = new QFormLayout;
    // The three setting names must be those that changeProgramPassword reads; they are the one
    // link between these fields and the check.
    form->addRow(QStringLiteral("stara lozinka:"),
                 boundSecret(s, QStringLiteral("korpwd1"), passwordLength, page));
    form->addRow(QStringLiteral("nova lozinka:"),
                 boundSecret(s, QStringLiteral("korpwd2"), passwordLength, page));
    form->addRow(QStringLiteral("nova lozinka (opet):"),
                 boundSecret(s, QStringLiteral("korpwd3"), passwordLength, page));
    layout->addLayout(form);
    auto* change = new QPushButton(QStringLiteral("promijeni lozinku"), page);
    change->setObjectName(QStringLiteral("changePassword"));
    layout->addWidget(change, 0, Qt::AlignLeft);
    layout->addStretch();
    // The page is the context object, so the connection ends with it. The result is dropped
    // because changeProgramPassword shows its own messages.
    QObject::connect(change, &QPushButton::clicked, page,
                     app::guarded(app, "POSTAVKE.lozinka.", [&app] { changeProgramPassword(app); }));
    return page;
}

}  // namespace settings
