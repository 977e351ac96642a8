// TEMPORARY stand-ins until the full settings store lands (defaults table, passwords, colours,
// listing, start-up order). Delete this file when settingsdefaults.cpp / settingsstartup.cpp exist.
#include "app/app.h"

namespace app {

// Each name gets its kind here through define, so a settings file loaded afterwards only needs to
// supply the values that differ.
void Settings::setDefaults()
{
    define(QStringLiteral("korime1"), Kind::C, QString());
    define(QStringLiteral("korporedakcov"), Kind::N, 1);
    define(QStringLiteral("korporkom"), Kind::N, 1);
    define(QStringLiteral("korimpr"), Kind::N, 1);
    define(QStringLiteral("korprikazcov"), Kind::N, 1);
    define(QStringLiteral("korcrte"), Kind::N, 1);
    define(QStringLiteral("korexcel"), Kind::C, QStringLiteral("excel"));
    define(QStringLiteral("korosnovica2"), Kind::N, 3321.96);
    // The colours pack red in the lowest byte, then green, then blue: 33023 is 255 + 256 * 128, so
    // red 255, green 128 and blue 0.
    define(QStringLiteral("boja1"), Kind::N, 8437760);
    define(QStringLiteral("boja2"), Kind::N, 33023);
    define(QStringLiteral("boja3"), Kind::N, 11786751);
    define(QStringLiteral("boja4"), Kind::N, 11730943);
}
void Settings::loadColours(const QString&) {}
void Settings::saveColours(const QString&) const {}
void Settings::writeListing(const QString&) const {}
bool Settings::isPassword(const QString& name) { return name == QLatin1String("korfina"); }
bool Settings::checkProgramPassword(const QString&) const { return false; }
void Settings::setProgramPassword(const QString&) {}
bool Settings::hasProgramPassword() const { return false; }

void loadSettingsAtStartup(App& app)
{
    // Defaults must come before the load: loading is additive, so a name the file lacks keeps the
    // value set here, while the reverse order would overwrite what was loaded.
    app.settings.setDefaults();
    // Only SettingsError is caught: its message goes to the error handler and start-up carries on
    // with the values in memory.
    try {
        app.settings.load(app.path(settingsFile()));
    } catch (const SettingsError& e) {
        app.grjeska(e.message());
    }
}

void findOfficePrograms(Settings&, const platform::Platform&) {}

}  // namespace app
