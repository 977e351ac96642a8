#pragma once
// The program's text on its standard output and error, the same bytes on every system: UTF-8 with
// the line ends as written ("\n"). On Windows a console is written through its wide-character
// call (the console shows č and ć whatever its code page), and a pipe or file gets the UTF-8
// bytes unchanged (the C library's text mode would turn "\n" into CR LF, and its ANSI code page
// would lose the Croatian letters).

#include <QString>

namespace platform {

enum class ConsoleStream { Output, Error };

// Writes the text as it is (the caller gives its line ends) and flushes it at once.
void writeConsole(ConsoleStream stream, const QString& text);

}  // namespace platform
