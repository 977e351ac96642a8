/*
 * Turns stored setting numbers into enum choices, reading the settings afresh on each call; the
 * cast checks no range, so a switch over a result must cope with values outside the enumerators.
 */
#include "app/choices.h"

#include "app/settings.h"

namespace app {

NameOrder nameOrder(const Settings& settings)
{
    return fromSetting<NameOrder>(settings.integer(QStringLiteral("korimpr")));
}

PickOrder pickOrder(const Settings& settings)
{
    return fromSetting<PickOrder>(settings.integer(QStringLiteral("korporkom")));
}

LineStyle lineStyle(const Settings& settings)
{
    return fromSetting<LineStyle>(settings.integer(QStringLiteral("korcrte")));
}

store::RegisterOrder registerOrder(const Settings& settings)
{
    return fromSetting<store::RegisterOrder>(settings.integer(QStringLiteral("korporedakcov")));
}

// The caller passes the setting's name because several settings share this enum; a stored 3 gives
// Viewer::Excel.
Viewer viewer(const Settings& settings, const QString& setting)
{
    return fromSetting<Viewer>(settings.integer(setting));
}

}  // namespace app
