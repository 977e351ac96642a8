#pragma once
// The window system of a command that draws pages (the form's PDF, the declaration page) when the
// user asked for none.

namespace platform {

// On Linux, Qt's offscreen platform: it needs no display and finds the system's fonts through
// fontconfig. On Windows none is named, so Qt's Windows platform draws with the system's own
// fonts (it needs no display of its own there); Qt's offscreen platform of Windows looks for fonts
// only in a folder of Qt's, finds none and draws every letter as a box. Call it before the
// application object is made.
void choosePagePlatform();

}  // namespace platform
