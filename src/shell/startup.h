#pragma once
// The start-up sequence without windows: environment, folders, collation table, settings,
// working values and the opening of all tables. The commands of the command line run it too.

namespace app {
class App;
}

namespace shell {

void startUp(app::App& app);

// Empties the working values that the screens rely on (step "otvaranje.3").
void resetWorkingValues(app::App& app);

}  // namespace shell
