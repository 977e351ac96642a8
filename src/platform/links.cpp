#include "platform/links.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

bool isLink(const QFileInfo& entry)
{
#ifdef _WIN32
    // The reparse tag says what a reparse point is; QFileInfo knows symbolic links and junctions
    // alone, and takes every ".lnk" file for a link.
    const std::wstring path = QDir::toNativeSeparators(entry.absoluteFilePath()).toStdWString();
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
           && IsReparseTagNameSurrogate(found.dwReserved0);
#else
    return entry.isSymLink();
#endif
}

bool removeLink(const QString& path) { return QFile::remove(path) || QDir().rmdir(path); }

}  // namespace platform
