#pragma once
// The school's header of the printouts, as the tests of the printouts set it: the name, the
// address and place, the OIB. Each suite gives its own values (its golden pages hold them); a
// field left empty is not set.

#include <QString>

namespace app {
class Settings;
}

namespace testing_support {

struct SchoolHeader {
    QString name = {};     // korime1
    QString address = {};  // korime2
    QString street = {};   // korime2a and korime2b: the address in two lines
    QString postal = {};
    QString place = {};  // kormjesto
    QString oib = {};    // koroib
};

void setSchoolHeader(app::Settings& settings, const SchoolHeader& header);

}  // namespace testing_support
