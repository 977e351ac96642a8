/*
 * Writes text to standard output or error, picking at run time on Windows between the console's
 * wide call and raw UTF-8 bytes.
 */
#include "platform/console.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace platform {

void writeConsole(ConsoleStream stream, const QString& text)
{
    std::FILE* file = stream == ConsoleStream::Output ? stdout : stderr;
#ifdef _WIN32
    // WriteConsoleW bypasses the C stream's buffer, so text still waiting there must go out first
    // to keep the order.
    std::fflush(file);
    const HANDLE handle =
        GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or file, which then takes the byte path below.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()), static_cast<DWORD>(text.size()),
                      &written, nullptr);
        return;
    }
    _setmode(_fileno(file), _O_BINARY);
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fflush(file);
}

}  // namespace platform
