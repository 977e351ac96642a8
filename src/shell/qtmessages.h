#pragma once
// What Qt itself writes to stderr, told as this program tells it. Qt's fallback for a missing
// XDG_RUNTIME_DIR works and its warning only puzzles the user, so it is dropped. While the
// window system starts, Qt's messages are held back: a start without a display ends with one
// Croatian message and exit code 1 (Qt's text in brackets) instead of Qt's English and an abort;
// a start that works writes what was held as usual.

namespace shell {

// Puts the filter before Qt's own handling of its messages; once, before any Qt object exists.
void filterQtMessages();

// Around the construction of the application object with windows.
void windowSystemStarting();
void windowSystemStarted();

}  // namespace shell
