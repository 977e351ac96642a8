#pragma once
// Entries of a folder that stand for something elsewhere: a symbolic link, and on Windows a
// junction too (a folder that is another folder) or another reparse point that names a different
// place. The backups and the clean-ups never follow one out of its folder: a link is left out, or
// removed itself, never what it points to.

#include <QFileInfo>

namespace platform {

// True when entry is such a link, whether or not what it points to exists. A Windows shortcut
// (".lnk") is an ordinary file here; cloud placeholders and other reparse points that hold the
// file's own data are ordinary files and folders too.
bool isLink(const QFileInfo& entry);

// Removes the link at path itself, never what it points to: a link to a folder is on Windows a
// folder of its own (a junction), which goes as an empty folder goes. False when it stays.
bool removeLink(const QString& path);

}  // namespace platform
