#pragma once
// A small file system of its own, to be made read-only or to run full, where file permissions
// would not stop root: on POSIX systems a tmpfs mounted over a folder (root only); on Windows a
// folder on the small drive (see filesizelimit.h), filled up to the size free, and seen read-only
// through the drive that shows the small drive's files without letting them be written.

#include "filesizelimit.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

class SmallFileSystem {
public:
    // Mounts a tmpfs of the given size ("4m") over the folder, which must exist. On Windows the
    // folder is left alone and one on the small drive with that much room is made instead.
    SmallFileSystem(const QString& folder, const char* size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return isMounted; }
    // Where the files of the file system are: the folder mounted over, or on Windows the folder
    // on the small drive, after readOnly() as the read-only drive shows it.
    QString path() const { return dir; }
    // Mounts it again read-only: nobody, root included, writes there any more.
    bool readOnly();

private:
    QString dir;
    bool isMounted = false;
#ifdef _WIN32
    std::unique_ptr<FullDiskPlace> place;
    std::unique_ptr<QTemporaryDir> folderOnTheDrive;
    std::unique_ptr<FileSizeLimit> room;
#endif
};

}  // namespace testing_support
