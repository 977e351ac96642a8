#pragma once
// The start-up sequence without windows: environment, folders, collation table, settings and the
// opening of all tables. The commands of the command line run it too.

namespace app {
class App;
}

namespace shell {

void startUp(app::App& app);

}  // namespace shell
