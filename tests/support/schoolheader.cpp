/*
 * Writes the filled fields of a header into the settings under their keys; an empty field leaves
 * whatever value the setting already had.
 */
#include "schoolheader.h"

#include "app/settings.h"

namespace testing_support {

void setSchoolHeader(app::Settings& settings, const SchoolHeader& header)
{
    const std::pair<const char*, const QString*> fields[] = {
        {"korime1", &header.name},    {"korime2", &header.address}, {"korime2a", &header.street},
        {"korime2b", &header.postal}, {"kormjesto", &header.place}, {"koroib", &header.oib},
    };
    for (const auto& [setting, value] : fields)
        if (!value->isEmpty())
            settings.set(QString::fromLatin1(setting), *value);
}

}  // namespace testing_support
