#pragma once
// "upiši" on the practice-days entry screen: the classes of the period's register with working
// pupils go to the scratch table iisraz, the pupils of the marked classes to iis, and every marked
// pupil gets a fresh row of the period (an older row of the same pupil is deleted without a date).
// The steps without windows live here; the screen runs them around the class choice and the pupil
// choice (marklist.h).

#include "computation/practicedays.h"

#include <functional>

namespace app {
class App;
}

namespace computation {

// The distinct classes of the working pupils (statuscov) that are not flagged pobrisan, ordered by
// the collation key of the class, every one marked, written to a new iisraz. Gives their number.
int writeClassList(app::App& app, const HalfYear& p);

// The working, not pobrisan pupils of the classes marked in iisraz, every one marked, written to a
// new iis in the order of the collation key of class, surname and first name. The list text is
// "(" class ") " + the code at its full width + first name + " " + surname + 30 blanks. Gives
// their number.
int writePupilList(app::App& app, const HalfYear& p);

// The list text and the order key of one pupil, as writePupilList makes them.
QString pupilListText(const store::Row& pupil);
QString pupilListKey(const app::App& app, const store::Row& pupil);

struct AddResult {
    int marked = 0;  // pupils marked in iis
    int made = 0;    // rows made for them that are still there at the end
    bool complete() const { return made >= marked; }
};

// One row for every pupil marked in iis, in list order. status() is told "upisujem <code>" before
// each pupil, and the shared scov follows the pupils added. Each pupil is one step: a failure goes to the
// error handler and the next pupil follows.
AddResult addMarkedPupils(app::App& app, const HalfYear& p,
                          const std::function<void(const QString&)>& status);

// The clean-up after adding: the period's rows with an empty scov, then those with an empty svp,
// are deleted with today's date.
void deleteBlankRows(app::App& app, const HalfYear& p);

}  // namespace computation
