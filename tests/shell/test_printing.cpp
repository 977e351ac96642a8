// The printouts on paper: each page of a new school's folder, with the stylesheet that init ships,
// printed to PDF by headless Chromium; pdfinfo gives the paper and pdftotext finds the values of
// the last column, within the page, with the table's headings repeated on every page.

#include <gtest/gtest.h>

#include "testfolder.h"

#include "computation/halfyearprint.h"
#include "computation/yearlyreport.h"
#include "pupils/daysentrylist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using testing_support::TestFolder;

namespace {

QString run(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
    }
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page printed to PDF as a user's browser prints it.
struct Printed {
    QString paper;         // pdfinfo's "Page size" line
    QStringList pages;     // the text of each page
    double pageWidth = 0;  // points
    double pageHeight = 0;
    bool a4() const { return paper.contains(QStringLiteral("(A4)")); }
    bool landscape() const { return pageWidth > pageHeight; }
    QString bboxes;  // pdftotext -bbox: every word with its place
};

Printed print(const QString& page)
{
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));
    run(QStringLiteral("chromium"),
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--no-pdf-header-footer"),
         QStringLiteral("--user-data-dir=") + tmp.filePath(QStringLiteral("profile")),
         QStringLiteral("--print-to-pdf=") + pdf, QUrl::fromLocalFile(page).toString()});
    Printed out;
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts(.*)")).match(info);
    out.paper = size.captured(0);
    out.pageWidth = size.captured(1).toDouble();
    out.pageHeight = size.captured(2).toDouble();
    out.pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                    .split(QLatin1Char('\f'));
    while (!out.pages.isEmpty() && out.pages.last().trimmed().isEmpty())
        out.pages.removeLast();
    out.bboxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    return out;
}

// The right edge of the word, from pdftotext -bbox, or -1 when the word is not in the PDF.
double rightEdgeOf(const Printed& p, const QString& word)
{
    const auto m =
        QRegularExpression(
            QStringLiteral(
                "<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">%1</word>")
                .arg(QRegularExpression::escape(word)))
            .match(p.bboxes);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

struct Printing : ::testing::Test {
    TestFolder f{true};
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "chromium and poppler-utils come with scripts/install-deps";
        f.start();
    }
};

TEST_F(Printing, YearlyReportIsLandscapeWithEveryMonthAndTheTotalsOnEveryPage)
{
    // Enough pupils for several pages, each with days in every month and the widest amounts in
    // the total column.
    store::Table& promet = f.table(QStringLiteral("promet"));
    QStringList totals;
    for (int i = 1; i <= 70; ++i) {
        const QString code = QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0'));
        f.addPupil(QStringLiteral("cov1"), code, QStringLiteral("Dragica%1").arg(i),
                   QStringLiteral("Žganjer-Đurđević"), QStringLiteral("3.C"),
                   {{QStringLiteral("oib"), QStringLiteral("1234567%1").arg(i, 4, 10, QLatin1Char('0'))}});
        f.addPupil(QStringLiteral("cov2"), code, QStringLiteral("Dragica%1").arg(i),
                   QStringLiteral("Žganjer-Đurđević"), QStringLiteral("4.C"));
        QVariantMap first{{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("scov"), code}};
        for (int m = 1; m <= 8; ++m)
            first[QStringLiteral("dana%1").arg(m)] = 31;
        promet.append(first);
        QVariantMap second{{QStringLiteral("sobr"), QStringLiteral("0912")}, {QStringLiteral("scov"), code}};
        for (int m = 9; m <= 12; ++m)
            second[QStringLiteral("dana%1").arg(m)] = 31;
        promet.append(second);
    }
    const QString page = computation::writeYearlyReport(f.app());
    const QString html = QString::fromLocal8Bit(testing_support::readFile(page));  // the amounts are ASCII
    // The total of the year is the last cell of each pupil's row.
    const QRegularExpression lastCell(QStringLiteral("<td align=right><b>([\\d.,]+)</b></td></tr>"));
    for (auto it = lastCell.globalMatch(html); it.hasNext();)
        totals << it.next().captured(1);
    ASSERT_GE(totals.size(), 70);

    const Printed p = print(page);
    EXPECT_TRUE(p.a4() && p.landscape()) << p.paper.toStdString();
    ASSERT_GE(p.pages.size(), 2) << "seventy pupils fill more than one page";
    for (int i = 0; i < p.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        for (const char* heading : {"siječanj", "prosinac", "ukupno", "osnovica"})
            EXPECT_TRUE(p.pages[i].contains(QString::fromUtf8(heading)))
                << heading << " not on page " << i + 1;
    }
    const QString all = p.pages.join(QLatin1Char('\n'));
    for (const QString& total : totals) {
        EXPECT_TRUE(all.contains(total)) << total.toStdString();
        const double right = rightEdgeOf(p, total);
        EXPECT_GT(right, 0) << total.toStdString();
        EXPECT_LT(right, p.pageWidth) << total.toStdString() << " runs off the page";
    }
}

TEST_F(Printing, OtherListsAreUprightA4WithTheirLastColumn)
{
    struct Page {
        const char* what;
        QString path;
        QString lastHeading;
    };
    const std::vector<Page> pages{
        {"half-year print 1-8", computation::writeHalfYearPrint(f.app(), app::Half::First),
         QStringLiteral("ukupno")},
        {"half-year print 9-12", computation::writeHalfYearPrint(f.app(), app::Half::Second),
         QStringLiteral("ukupno")},
        {"days entry list 1-8", pupils::writeDaysEntryList(f.app(), app::Half::First),
         QStringLiteral("ukupno")},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.what);
        const Printed p = print(page.path);
        EXPECT_TRUE(p.a4() && !p.landscape()) << p.paper.toStdString();
        ASSERT_FALSE(p.pages.isEmpty());
        const double right = rightEdgeOf(p, page.lastHeading);
        EXPECT_GT(right, 0);
        EXPECT_LT(right, p.pageWidth);
        // Each class of the days entry list begins a page of its own where the page asks for it.
        const int breaks = int(testing_support::readFile(page.path).count("class=\"breakhere\""));
        EXPECT_GE(p.pages.size(), breaks + 1);
    }
}

}  // namespace
