#pragma once
// The pieces of the Windows platform that tests reach directly.

#ifdef _WIN32

#include <QString>
#include <QStringList>

namespace platform {

// The command line CreateProcessW is given for a program and its arguments: each one quoted so
// that the C runtime's reading of a command line (CommandLineToArgvW's rules) gives it back
// unchanged, blanks, quotes and backslashes included.
QString windowsCommandLine(const QString& program, const QStringList& arguments);

// The kind of a drive by its root ("E:\"), as GetDriveTypeW tells it.
enum class DriveKind { Missing, Removable, Fixed, Network, Disc, Memory, Unknown };
DriveKind driveKind(const QString& root);

}  // namespace platform

#endif
