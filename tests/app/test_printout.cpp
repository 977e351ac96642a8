#include <gtest/gtest.h>

#include "app/printout.h"
#include "support/filesizelimit.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

using namespace app;
using testing_support::readFile;
using testing_support::sameAsGolden;

namespace {

// A small list page as the printed lists build it: markup as given, values escaped.
Printout samplePage()
{
    Printout page;
    page.line(QStringLiteral("<HTML>"));
    page.line(QStringLiteral("<HEAD>"));
    page.line(
        QStringLiteral(R"(<META HTTP-EQUIV="CONTENT-TYPE" CONTENT="text/html; charset=windows-1250">)"));
    page.line(QStringLiteral("<TITLE>popis učenika na praksi</TITLE>"));
    page.line(QStringLiteral(R"(<link rel=stylesheet href="stil.css" type="text/css">)"));
    page.line(QStringLiteral("</HEAD>"));
    page.line(QStringLiteral("<BODY>"));
    page.tableOpening(LineStyle::Horizontal, Border::Black);
    page.line(QStringLiteral("<TBODY>"));
    // Typed or imported names: markup, characters outside the code page (beside ő and ł, which it
    // holds), and control characters, the NUL among them, that an import file can carry.
    const QString names[] = {QStringLiteral("čćžšđ ČĆŽŠĐ"), QStringLiteral("<b>Ana & Ivo</b>"),
                             QStringLiteral("Ωmega € → ő ł 😀"),
                             QStringLiteral("Iv") + QChar(0) + QStringLiteral("a\x01\x1B\x7F") + QChar(0x85)
                                 + QStringLiteral("\tMarić")};
    for (const QString& name : names)
        page.line(QStringLiteral("<TR><TD>") + Printout::esc(name) + QStringLiteral("</TD></TR>"));
    page.tableOpening(fromSetting<LineStyle>(9),
                      Border::Black);  // a style without an opening line writes nothing
    page.line(QStringLiteral("</TBODY>"));
    page.line(QStringLiteral("</TABLE>"));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

TEST(Printout, PageIsByteForByteTheGoldenOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("popis.html"));
    samplePage().save(path);
    EXPECT_TRUE(sameAsGolden(path, QStringLiteral("app/golden/printout.html")));
}

TEST(Printout, LinesArePrecededByCrLfInWindows1250)
{
    const QByteArray bytes = samplePage().bytes();
    EXPECT_TRUE(bytes.startsWith("\r\n<HTML>\r\n<HEAD>\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n</BODY>\r\n</HTML>")) << "no line break after the last line";
    EXPECT_TRUE(bytes.contains("\r\n<TR><TD>\xE8\xE6\x9E\x9A\xF0 \xC8\xC6\x8E\x8A\xD0</TD></TR>"));
    // A name never becomes markup; a character the code page lacks becomes a numeric reference,
    // one reference for a character beyond the first plane, and control characters are left out.
    EXPECT_TRUE(bytes.contains("<TD>&lt;b&gt;Ana &amp; Ivo&lt;/b&gt;</TD>"));
    EXPECT_TRUE(bytes.contains("<TD>&#x3A9;mega \x80 &#x2192; \xF5 \xB3 &#x1F600;</TD>"));
    EXPECT_TRUE(bytes.contains("<TD>Iva\tMari\xE6</TD>"));
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_FALSE(bytes.contains("\n\n"));
    EXPECT_EQ(Printout().bytes(), QByteArray());
}

TEST(Printout, LineEncodedPieceByPieceIsTheLineEncodedWhole)
{
    // A row written as bytes, its values encoded one by one, is the row that line() writes.
    const QString name = QStringLiteral("\u03A9mega \u20AC\u2192 \U0001F600 \u010D\x01");
    Printout whole;
    whole.line(QStringLiteral("<td>") + name + QStringLiteral("</td>"));
    QByteArray row("<td>");
    Printout::encode(name, row);
    row += "</td>";
    Printout pieces;
    pieces.encodedLine(row);
    EXPECT_EQ(pieces.bytes(), whole.bytes());
    EXPECT_EQ(row, QByteArray("<td>&#x3A9;mega \x80&#x2192; &#x1F600; \xE8</td>"));
}

TEST(Printout, EscapesOnlyWhatMakesMarkup)
{
    EXPECT_EQ(Printout::esc(QStringLiteral("a&b<c>d")), QStringLiteral("a&amp;b&lt;c&gt;d"));
    EXPECT_EQ(Printout::esc(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    EXPECT_EQ(Printout::esc(QStringLiteral("O'Neil \"Đuro\" 12/3")), QStringLiteral("O'Neil \"Đuro\" 12/3"));
}

// A line break in a value (a name pasted from another program) stands as a blank, as in the
// registration file: a value never splits its line of the page.
TEST(Printout, AValueKeepsToItsLine)
{
    Printout page;
    page.line(QStringLiteral("<TD>")
              + Printout::esc(QString::fromUtf16(u"Ana\r\nMarija\nIva\rEma\u2028Tea\u2029Mia"))
              + QStringLiteral("</TD>"));
    EXPECT_EQ(page.bytes(), QByteArray("\r\n<TD>Ana Marija Iva Ema Tea Mia</TD>"));
}

TEST(Printout, SaveReplacesAnOlderPageWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ispis.html"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }
    Printout page;
    page.line(QStringLiteral("<HTML>"));
    page.save(path);
    EXPECT_EQ(readFile(path), QByteArray("\r\n<HTML>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ispis.html")})
        << "no temporary file is left beside the page";
}

TEST(Printout, FailedSaveIsReportedInCroatian)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nema/ispis.html"));
    Printout page;
    page.line(QStringLiteral("<HTML>"));
    try {
        page.save(path);
        FAIL() << "saving into a missing folder must fail";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Ne mogu zapisati datoteku "))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("ispis.html"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A disk that fills while the page is written: the page of the last run stays whole.
TEST(Printout, AFullDiskKeepsTheOldPage)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    const testing_support::FullDiskPlace disk;
    QTemporaryDir dir(disk.folderTemplate());
    const QString path = dir.filePath(QStringLiteral("ispisplace.html"));
    samplePage().save(path);
    const QByteArray old = readFile(path);
    Printout longer = samplePage();
    for (int row = 0; row < 500; ++row)
        longer.line(QStringLiteral("<TR><TD>%1</TD></TR>").arg(row));
    try {
        const testing_support::FileSizeLimit full(8192);
        longer.save(path);
        ADD_FAILURE() << "a page cut short passed for success";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ne mogu zapisati datoteku %1: disk je pun. Prijašnji "
                                 "sadržaj datoteke ostao je nepromijenjen.")
                      .arg(QDir::toNativeSeparators(path)))
            << e.what();
    }
    EXPECT_EQ(readFile(path), old);
}

}  // namespace
