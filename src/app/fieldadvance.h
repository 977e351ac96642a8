#pragma once
// Automatic field advance: typing into the last position of a text field moves the cursor to the
// next field without Enter. Once switched on it holds on every screen until the program ends.

namespace app {

void switchOnFieldAdvance();
bool fieldAdvanceOn();

}  // namespace app
