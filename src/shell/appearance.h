#pragma once
// What every window of the program shares, set once before the first one opens: Qt's own buttons
// and dialogs in Croatian, the program's icon, and the style that shows the keyboard focus.

namespace shell {

void setUpAppearance();

}  // namespace shell
