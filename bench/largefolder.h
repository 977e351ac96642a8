#pragma once
// Large working folders for the benchmarks: 10,000 pupils in each register and 20,000 practice-days
// rows by default. A folder is made once per size and kept under the system's temporary folder.

#include <QString>

namespace bench {

struct LargeFolderSize {
    int pupilsPerRegister = 10000;
    int prometRows = 20000;
};

// The path of a working folder of that size, made when it is not there yet.
QString largeFolder(const LargeFolderSize& size = {});

// Fills a fresh working folder (made by createWorkfolder) with the given numbers of records.
void fillLargeFolder(const QString& dir, const LargeFolderSize& size);

}  // namespace bench
