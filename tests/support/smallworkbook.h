#pragma once
// A small .xlsx workbook for the tests of the steps around the workbook writer: one sheet with a
// heading "OIB" in B12 and an earlier run's "staro" in B14.

#include <QByteArray>
#include <QString>

namespace testing_support {

// Writes the workbook; false when the archive could not be made.
bool writeSmallWorkbook(const QString& path);

// The XML of the workbook's sheet (xl/worksheets/sheet1.xml); empty when it cannot be read.
QByteArray firstSheet(const QString& path);

}  // namespace testing_support
