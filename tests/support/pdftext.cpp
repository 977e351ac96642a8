/*
 * Runs pdftotext with its output sent to stdout and cuts the text into pages.
 */
#include "pdftext.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace testing_support {

QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // A form feed ends each page, so "A\fB\f" splits into A, B and an empty piece, which is
    // dropped.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}  // namespace testing_support
