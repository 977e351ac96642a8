/*
 * Puts the tables and settings into the state a menu button's screen starts from. The half year
 * picks the register table and the period code, and the tables are reached through app.store. The
 * work is split into named app.step calls, so that a failure is tied to the part it happened in.
 */
#include "shell/menusteps.h"

#include "app/app.h"
#include "computation/entryscreenstate.h"
#include "computation/practicedays.h"

namespace shell {

void preparePupilList(app::App& app, app::Half half)
{
    app.step(QStringLiteral("MENI.ucenici.start."), [&] {
        store::Table& reg = app.store.table(app::halfYear(half).registerName);
        app.store.select(reg.name());
        // locate leaves the register on the pupil it finds; only when it finds none is the
        // register sent to its first row.
        if (!reg.locate([](const store::Row& r) { return r.flag(QStringLiteral("selekt")); }))
            reg.first();
    });
}

void prepareComputation(app::App& app, app::Half half, computation::EntryScreenState& state)
{
    app.step(QStringLiteral("MENI.obracun.registar."), [&] {
        store::Table& reg = app.store.table(app::halfYear(half).registerName);
        reg.clearFilter();
        reg.first();
        state.arcov = app.choiceRows(reg.name());
    });
    // Set outside the steps, so the promet step below has its period even if the register step
    // failed.
    state.sobr = app::halfYear(half).period;
    app.step(QStringLiteral("MENI.obracun.promet."), [&] {
        store::Table& promet = app.store.table(QStringLiteral("promet"));
        app.store.select(promet.name());
        computation::openPeriodRows(promet, state.sobr);
    });
}

void prepareComputation(app::App& app, app::Half half)
{
    // The pick list and period code vanish with this local state; the register's position and the
    // filter on promet remain.
    computation::EntryScreenState unkept;
    prepareComputation(app, half, unkept);
}

void prepareSettings(app::App& app)
{
    app.step(QStringLiteral("MENI.postavke.start."), [&] {
        // The backup service's account is configuration: the values the defaults give.
        app::Settings defaults;
        // A fresh Settings object supplies the defaults, so the user's other settings in
        // app.settings are not reset.
        defaults.setDefaults();
        for (const char* name : {"korftpserver", "korftpime", "korftppwd"})
            app.settings.set(QString::fromLatin1(name), defaults.value(QString::fromLatin1(name)));
        app.settings.set(QStringLiteral("korftpport"), QStringLiteral("21"));
        for (const char* name : {"korpwd1", "korpwd2", "korpwd3"})
            app.settings.set(QString::fromLatin1(name), QString());
    });
    app.step(QStringLiteral("MENI.postavke.promet."),
             [&] { app.store.table(QStringLiteral("promet")).clearFilter(); });
}

}  // namespace shell
