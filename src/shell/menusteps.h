#pragma once
// What each main-menu button does before it opens its screen.

#include "app/halfyear.h"

namespace app {
class App;
}
namespace computation {
struct EntryScreenState;
}

namespace shell {

// The pupil-list buttons: the register goes to its first selected pupil in its current order, or
// to its first pupil when none is selected.
void preparePupilList(app::App& app, app::Half half);

// The computation buttons: the register unfiltered on its first pupil, the pupil pick list's rows
// and the period code of the entry screens' state, promet filtered to the period in the order
// porecov, and one blank row when the period has none.
void prepareComputation(app::App& app, app::Half half, computation::EntryScreenState& state);
// The same for a caller that keeps no entry screen's state (the benchmarks, the tests of promet).
void prepareComputation(app::App& app, app::Half half);

// The settings button: the backup service's FTP account and port, promet unfiltered, the three
// password entry fields emptied.
void prepareSettings(app::App& app);

}  // namespace shell
