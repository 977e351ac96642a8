#pragma once
// The causes of a failure that a user can act upon, told in Croatian in this one place, whatever
// component met them: the system's error numbers, libzip and libcurl. The component's own words,
// where they say more, follow in brackets, for whoever helps the school.

#include <QString>

namespace platform {

enum class Cause {
    DiskFull,      // no space left, or the file-size limit reached
    ReadOnly,      // the folder or the file may not be written
    Missing,       // the folder or the file does not exist
    InUse,         // another program holds the file
    NoServer,      // the server does not answer or cannot be found
    Untrusted,     // the server's certificate is not trusted
    LoginRefused,  // the server refused the user name or the password
    TimedOut,      // the time for the transfer ran out
    Other,
};

// The Croatian words of a cause: "disk je pun", "poslužitelj se ne javlja" ...
QString describeCause(Cause cause);

// The cause of a system error number (errno); Other for one that names no cause of these.
Cause causeOfSystemError(int error);

#ifdef _WIN32
// The cause of a Windows error code (GetLastError()), for a component that hands it on as it is.
Cause causeOfWindowsError(unsigned long error);
#endif

// The cause of the system's own code as a component hands it on (SQLite's system errno): errno
// on POSIX systems, GetLastError() on Windows.
Cause causeOfNativeError(long error);

// The cause of a libcurl result code.
Cause causeOfTransferCode(int curlCode);

// The Croatian words of cause, with the component's own text in brackets after them.
QString explainCause(Cause cause, const QString& componentText);

}  // namespace platform
