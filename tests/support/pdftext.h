#pragma once
// What a PDF file says, as pdftotext (poppler-utils) reads it: the text of each page.

#include <QString>
#include <QStringList>

namespace testing_support {

QStringList pdfPages(const QString& path);

}  // namespace testing_support
