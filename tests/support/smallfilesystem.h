#pragma once
// A small file system of its own over a folder (tmpfs; root only): to be made read-only, or to
// run full, where file permissions would not stop root.

#include <QString>

namespace testing_support {

class SmallFileSystem {
public:
    // Mounts a tmpfs of the given size ("4m") over the folder, which must exist.
    SmallFileSystem(const QString& folder, const char* size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return isMounted; }
    // Mounts it again read-only: nobody, root included, writes there any more.
    bool readOnly();

private:
    QString dir;
    bool isMounted = false;
};

}  // namespace testing_support
