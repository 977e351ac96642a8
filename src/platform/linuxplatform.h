#pragma once
// The pieces of the Linux platform that read the system directly, open for tests that give them a
// display or a system tree of their own.

#ifndef _WIN32

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Titles of the X11 windows on the display (empty name: $DISPLAY): the active window first, then
// from the top of the stacking order down. Taken from the window manager's client lists
// (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST); without a window manager, the mapped
// top-level windows. Empty when there is no X11 display.
QStringList x11WindowTitles(const QByteArray& display = {});

// True when the block device of a mounted volume (/dev/sdb1) is removable media: the disk it lies
// on says so in <sysRoot>/block/<disk>/removable.
bool isRemovableBlockDevice(const QString& device, const QString& sysRoot = QStringLiteral("/sys"));

// True for the file-system types (statfs f_type) that reach another computer: NFS, SMB, CIFS and
// SMB2, and the other network and cluster file systems the kernel names by a magic number.
bool isNetworkFileSystemType(long long type);

}  // namespace platform

#endif
