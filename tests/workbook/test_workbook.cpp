// The ministry's workbook: filled cells read back by LibreOffice as an independent reader, the
// archive checked part by part, and broken workbooks left as they were.

#include "platform/platform.h"
#include "support/filesizelimit.h"
#include "support/smallfilesystem.h"
#include "workbook/workbook.h"
#include "workbook/workbookformula.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using workbook::WorkbookError;
using workbook::WorkbookLine;

namespace {

// ---------------------------------------------------------------------------------------------
// Archives

using Parts = std::vector<std::pair<QString, QByteArray>>;

// Creates or replaces the archive at path with exactly these parts, in their order. The ASSERT
// macros return only from this function, so a test goes on after a failure here. libzip reads the
// bytes in zip_close(), so parts has to live until then, as it does for the length of the call.
void writeZip(const QString& path, const Parts& parts)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Once added, the source belongs to the archive and must not be freed here.
        ASSERT_GE(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0)
            << qPrintable(name);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Reads each entry into memory under its name. ZIP_CHECKCONS makes the open fail on an archive
// whose directory and entries disagree, so a badly put together result is caught too. ASSERT
// cannot be used in a function that returns a value; hence EXPECT and the separate null check.
std::map<QString, QByteArray> readZip(const QString& path)
{
    std::map<QString, QByteArray> parts;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    EXPECT_NE(zip, nullptr) << "not a readable zip: " << qPrintable(path);
    if (!zip)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        parts[QString::fromUtf8(stat.name)] = bytes;
    }
    zip_discard(zip);
    return parts;
}

// A file that cannot be opened fails the test but still gives empty bytes, so the comparison that
// follows may fail as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

// WriteOnly cuts an existing file to nothing first, so shorter contents leave no old bytes behind
// them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

// Golden files are looked up in the source tree, so the result does not depend on the folder the
// tests run from.
QByteArray golden(const QString& name)
{
    return readFile(QStringLiteral(VESKORA_TEST_SOURCE_DIR "/workbook/golden/") + name);
}

// ---------------------------------------------------------------------------------------------
// The fixture: a workbook shaped like the ministry's. Its first sheet "Ucenici" is not sheet1.xml,
// is named by an absolute target, and its workbook part uses a namespace prefix; the second sheet
// "Upute" must come through untouched. Row 13 holds an earlier run's shared string in B (bold), the
// master of a shared formula in G (G13:G15, =E13*2) and cells beyond Z; H13 doubles G13; row 14
// carries a row style, row 15 has no row number and a cell without a reference; column G has a
// column style for new cells.

const char* const mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// With mainNs this serves the bare parts in the broken-workbook cases; the fixture's own parts
// spell both out.
const char* const relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A macro workbook differs here in two places: the type of the main part and a default type for
// .bin parts.
QByteArray contentTypes(bool macros)
{
    const QByteArray main =
        macros ? "application/vnd.ms-excel.sheet.macroEnabled.main+xml"
               : "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    // The conditional piece is wrapped in a QByteArray because a literal cannot be added to
    // another char pointer.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>)"
           + QByteArray(
               macros ? R"(<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/>)"
                      : "")
           + R"(<Override PartName="/xl/workbook.xml" ContentType=")" + main
           + R"("/><Override PartName="/xl/worksheets/ucenici.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)";
}

// The target is resolved from the archive's root and leads a reader to the workbook part.
const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// The first sheet is found in steps: "Ucenici" comes first and names rId7, and the workbook's
// relationships lead from rId7 to ucenici.xml. Neither the sheetId, which is 3, nor the part's
// file name tells the position. The sheetId is what the i attribute in the calculation chain
// refers to.
const QByteArray workbookXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:bookViews><x:workbookView activeTab="0"/></x:bookViews><x:sheets><x:sheet name="Ucenici" sheetId="3" r:id="rId7"/><x:sheet name="Upute" sheetId="1" r:id="rId1"/></x:sheets><x:calcPr calcId="191029"/></x:workbook>)";

// rId1, listed first, belongs to the second sheet, so taking the first worksheet relationship
// would fill "Upute". The target of rId1 is relative to xl/, while that of rId7 starts at the
// archive's root.
QByteArray workbookRels(bool macros)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/ucenici.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
           + QByteArray(
               macros
                   ? R"(<Relationship Id="rId5" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin"/>)"
                   : "")
           + "</Relationships>";
}

// A cell's s attribute counts the entries of cellXfs from 0: 0 is plain, 1 is bold and 2 has the
// number format #,##0.00.
const QByteArray stylesXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// A cell of type s holds an index into this list, counted from 0: B12 has 1, "OIB", and B13 has 2,
// "Staro ime". The list is expected unchanged after a fill, although B13 no longer uses entry 2
// then.
const QByteArray sharedStringsXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>Popis učenika na praksi</t></si><si><t>OIB</t></si><si><t>Staro ime</t></si></sst>)";

// The stored results agree with the inputs: E13 is 4, so G13 is 8 and H13 is 16; E14 is 5 and E15
// is 7, giving 10 and 14. The row without a number follows row 14 and so is row 15, and its cell
// without a reference follows F15 and so is G15. A change to an input here has to be carried
// through to its results and to the golden sheet.
const QByteArray firstSheetXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <dimension ref="A1:AA15"/>
  <cols><col min="7" max="7" width="14" style="2" customWidth="1"/></cols>
  <sheetData>
    <row r="1"><c r="A1" t="s"><v>0</v></c></row>
    <row r="12" spans="1:8"><c r="A12" t="inlineStr"><is><t xml:space="preserve"> r/b </t></is></c><c r="B12" s="1" t="s"><v>1</v></c><c r="C12" s="1" t="inlineStr"><is><t>Ime</t></is></c><c r="D12" s="1" t="inlineStr"><is><t>Prezime</t></is></c><c r="G12" s="1" t="inlineStr"><is><t>Osnovica</t></is></c><c r="H12" s="1" t="inlineStr"><is><t>Dvostruko</t></is></c></row>
    <row r="13" spans="1:27"><c r="A13"><v>1</v></c><c r="B13" s="1" t="s"><v>2</v></c><c r="E13"><v>4</v></c><c r="G13" s="2"><f t="shared" ref="G13:G15" si="0">E13*2</f><v>8</v></c><c r="H13"><f>G13*2</f><v>16</v></c><c r="Z13" t="inlineStr"><is><t>z</t></is></c><c r="AA13" t="inlineStr"><is><t>aa</t></is></c></row>
    <row r="14" spans="1:7" s="1" customFormat="1"><c r="E14"><v>5</v></c><c r="G14" s="2"><f t="shared" si="0"/><v>10</v></c></row>
    <row><c r="E15"><v>7</v></c><c r="F15" s="1"/><c s="2"><f t="shared" si="0"/><v>14</v></c></row>
  </sheetData>
  <pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>
</worksheet>)";

// The second sheet holds a formula at G13 too: its calculation chain entry must stay.
const QByteArray secondSheetXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="2"><c r="B2"><f>1+1</f><v>2</v></c></row><row r="13"><c r="G13"><f>B2*3</f><v>6</v></c></row></sheetData></worksheet>)";

// An entry without i takes the sheet of the entry before it. So G13, G14, G15 and H13 belong to
// sheet 3, "Ucenici", and B2 and the last G13 to sheet 1, "Upute".
const QByteArray calcChainXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="G13" i="3"/><c r="G14"/><c r="G15"/><c r="H13"/><c r="B2" i="1"/><c r="G13"/></calcChain>)";

// The part sheet1.xml gets the second sheet's XML and ucenici.xml the first's, as the
// relationships say. The list is a fresh copy for each call, so a test can alter it freely.
Parts fixtureParts(bool macros = false)
{
    Parts parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypes(macros)},
        {QStringLiteral("_rels/.rels"), rootRels},
        {QStringLiteral("xl/workbook.xml"), workbookXml},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(macros)},
        {QStringLiteral("xl/styles.xml"), stylesXml},
        {QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml},
        {QStringLiteral("xl/worksheets/sheet1.xml"), secondSheetXml},
        {QStringLiteral("xl/worksheets/ucenici.xml"), firstSheetXml},
        {QStringLiteral("xl/calcChain.xml"), calcChainXml},
    };
    // The bytes contain a zero, at which a conversion from a plain char pointer would stop, so the
    // size is given; the 1 taken off it is the literal's own closing zero.
    static const char macroProject[] = "\xD0\xCF\x11\xE0 macros \x00\x01\xFF";
    if (macros)
        parts.emplace_back(QStringLiteral("xl/vbaProject.bin"),
                           QByteArray(macroProject, sizeof macroProject - 1));
    return parts;
}

// parts is a copy, so the caller's list stays whole. A name that is not in the list removes
// nothing, and the test would then run on the intact fixture.
Parts without(Parts parts, const QString& name)
{
    std::erase_if(parts, [&](const auto& part) { return part.first == name; });
    return parts;
}

// As with without(), an unknown name goes unnoticed: the list comes back unchanged.
Parts replaced(Parts parts, const QString& name, const QByteArray& bytes)
{
    for (auto& part : parts)
        if (part.first == name)
            part.second = bytes;
    return parts;
}

// The amounts are in hundredths: 190208 shows as 1902.08 and 5 as 0.05. The lines go to rows 13 to
// 16, one past the fixture's last row, so the fourth needs a new row. The first has a leading zero
// that must be kept and blanks around the names that must go.
const std::vector<WorkbookLine> fourPupils = {
    {QStringLiteral("01234567890"), QStringLiteral("  Đurđa "), QStringLiteral("Šimić "), 190208},
    {QStringLiteral("12345678901"), QStringLiteral("Ivan"), QStringLiteral("Horvat"), 243606},
    {QStringLiteral("00000000001"), QStringLiteral("Ana"), QStringLiteral("Kovač"), 5},
    {QStringLiteral("98765432109"), QStringLiteral("Marko"), QStringLiteral("Marić-Babić"), 332196},
};

// ---------------------------------------------------------------------------------------------
// LibreOffice as the independent reader

QString office() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test's
// body; in a helper only the helper would end.
#define REQUIRE_OFFICE()                                                                                     \
    if (office().isEmpty())                                                                                  \
    GTEST_SKIP() << "LibreOffice (soffice) is not installed"

// Runs one conversion with a fresh profile of its own, set to recalculate formulas on load and to
// show numbers in the en-US form.
QString convert(const QString& input, const QString& filter, const QString& outputFolder)
{
    // Numbers the profile, output and temporary folders, so several conversions can share one
    // outputFolder.
    static int runs = 0;
    const QString profile = outputFolder + QStringLiteral("/profile%1").arg(++runs);
    QDir().mkpath(profile + QStringLiteral("/user"));
    // This file has to be in place before LibreOffice starts, since the settings are taken from
    // the profile at start.
    QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>en-US</value></prop></item>
</oor:items>
)");
    // Closing writes out the buffered text before the other process reads it.
    settings.close();

    // LibreOffice chooses the name of its output, so each run gets an empty folder and the result
    // is the one file that turns up in it.
    const QString out = outputFolder + QStringLiteral("/out%1").arg(runs);
    QDir().mkpath(out);
    const QString temporary = outputFolder + QStringLiteral("/tmp%1").arg(runs);
    QDir().mkpath(temporary);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);  // nothing shared with another run
    process.setProcessEnvironment(environment);
    process.start(office(),
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                   QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                   QStringLiteral("--nodefault"), QStringLiteral("--convert-to"), filter,
                   QStringLiteral("--outdir"), out, input});
    // Waits up to three minutes; a program that could not be started fails here as well.
    EXPECT_TRUE(process.waitForFinished(180000)) << "LibreOffice did not finish";
    const QStringList made = QDir(out).entryList(QDir::Files);
    EXPECT_EQ(made.size(), 1) << process.readAll().toStdString();
    // When nothing was made the result is an empty string, and the count above has already failed
    // the test.
    return made.isEmpty() ? QString() : out + u'/' + made.first();
}

// The first sheet as LibreOffice exports it to CSV (fields split by semicolons): values as shown, with every
// text cell quoted, so a text "0123" reads "\"0123\"" and a number 1902.08 reads 1902.08, or 1,902.08 where
// the cell is formatted #,##0.00.
class SheetReadBack {
public:
    // Exports through convert() and splits the text by hand. In the filter options 59 and 34 are
    // the character codes of the semicolon and the double quote, the two characters the loop below
    // looks for.
    SheetReadBack(const QString& workbook, const QString& folder)
    {
        const QString csv = convert(
            workbook,
            QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,false,true,false,false,1"),
            folder);
        const QString content = QString::fromUtf8(readFile(csv));
        // Lines are split before quotes are looked at, so a cell containing a line break would be
        // torn apart; the fixture has no such cell.
        for (const QString& line : content.split(u'\n')) {
            QStringList fields;
            QString field;
            bool quoted = false;
            for (QChar ch : line) {
                // The quote only switches the state and is then added to the field below, which is
                // why expected texts are written with their quotes. Between quotes a semicolon is
                // part of the text.
                if (ch == u'"')
                    quoted = !quoted;
                if (ch == u';' && !quoted) {
                    fields << field;
                    field.clear();
                } else if (ch != u'\r') {
                    field += ch;
                }
            }
            fields << field;
            rows_ << fields;
        }
    }

    // A cell as exported, by its name ("B13").
    std::string operator[](const char* name) const
    {
        const QString ref = QString::fromLatin1(name);
        qsizetype split = 0;
        int column = 0;
        // The letters count in base 26 with A as 1: "B" gives 2, "Z" gives 26 and "AA" gives 1 *
        // 26 + 1 = 27.
        while (ref[split].isLetter())
            column = column * 26 + (ref[split++].unicode() - u'A' + 1);
        const int row = ref.mid(split).toInt();
        // A cell beyond the export reads as an empty text, so a missing row fails a comparison
        // instead of reaching past the list.
        if (row > rows_.size() || column > rows_[row - 1].size())
            return {};
        return rows_[row - 1][column - 1].toStdString();
    }

private:
    // Row 1 of the sheet is at index 0, and column A likewise; operator[] takes the 1 off.
    QList<QStringList> rows_;
};

// None of the eight bytes is zero, so the plain literal is compared in full.
bool isOleFile(const QString& path) { return readFile(path).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// Googletest builds a new object for each test, so both folders start empty and are removed
// afterwards. Exports go to reader and not to folder, which leaves folder free for checks of what
// lies beside the workbook.
class Workbook : public ::testing::Test {
protected:
    // The name may lead into a sub-folder of folder, which then has to exist already.
    QString makeWorkbook(const Parts& parts,
                         const QString& name = QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"))
    {
        const QString path = folder.filePath(name);
        writeZip(path, parts);
        return path;
    }

    QTemporaryDir folder;
    QTemporaryDir reader;  // LibreOffice's profiles and exports
    // The real platform; the test that only watches which program would be run uses a
    // RecordingPlatform instead.
    const std::unique_ptr<platform::Platform> os = platform::makeSystemPlatform();
};

// ---------------------------------------------------------------------------------------------

TEST_F(Workbook, FilledCellsReadBackInLibreOffice)
{
    REQUIRE_OFFICE();
    const QString path = makeWorkbook(fixtureParts());
    // Rows 13 to 15 exist in the fixture and row 16 does not, so both changed and added rows are
    // read back below.
    workbook::fillWorkbook(path, fourPupils, *os);

    const SheetReadBack sheet(path, reader.path());
    // The OIB is a text with its leading zero; names lose their surrounding blanks.
    EXPECT_EQ(sheet["B13"], "\"01234567890\"");
    EXPECT_EQ(sheet["C13"], "\"Đurđa\"");
    EXPECT_EQ(sheet["D13"], "\"Šimić\"");
    EXPECT_EQ(sheet["B15"], "\"00000000001\"");
    EXPECT_EQ(sheet["D16"], "\"Marić-Babić\"");
    // The basis is a number in the cell's own format (#,##0.00), and a formula on it computes with it.
    EXPECT_EQ(sheet["G13"], "1,902.08");
    // Twice 1902.08. The fixture stored 16 here, so this value shows that the formula was computed
    // afresh; the cell has no number format and so shows no thousands comma.
    EXPECT_EQ(sheet["H13"], "3804.16");
    EXPECT_EQ(sheet["G14"], "2,436.06");
    EXPECT_EQ(sheet["G15"], "0.05");
    // A cell in a new row; the thousands comma shows that it took the style of column G.
    EXPECT_EQ(sheet["G16"], "3,321.96");
    // What was there besides stays.
    EXPECT_EQ(sheet["A1"], "\"Popis učenika na praksi\"");
    EXPECT_EQ(sheet["A12"], "\" r/b \"");
    EXPECT_EQ(sheet["B12"], "\"OIB\"");
    EXPECT_EQ(sheet["A13"], "1");
    EXPECT_EQ(sheet["E15"], "7");
    EXPECT_EQ(sheet["Z13"], "\"z\"");
    // As plain text AA sorts before B, so an order of cells judged by letters alone would go wrong
    // here.
    EXPECT_EQ(sheet["AA13"], "\"aa\"");
}

// Fills a workbook without and with macros and compares each part with what went in. Three parts
// are expected to differ: the first sheet, the calculation chain and the workbook part. The rest
// has to be equal byte for byte, the macro project included.
TEST_F(Workbook, OnlyTheFirstSheetChangesInTheArchive)
{
    for (const bool macros : {false, true}) {
        SCOPED_TRACE(macros ? "xlsm" : "xlsx");
        const Parts parts = fixtureParts(macros);
        const QString path =
            makeWorkbook(parts, macros ? QStringLiteral("knjiga.xlsm") : QStringLiteral("knjiga.xlsx"));
        workbook::fillWorkbook(path, fourPupils, *os);

        const auto filled = readZip(path);
        // With equal counts and each name found below, no part was added or lost.
        ASSERT_EQ(filled.size(), parts.size());
        for (const auto& [name, bytes] : parts) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(filled.count(name));
            // In the chain G13, G14 and G15 of sheet 3 drop out, and H13, which had taken its
            // sheet number from the first of them, now carries i="3" itself. In the workbook part
            // fullCalcOnLoad is added, which has a program recompute the formulas on opening, and
            // the line break after the XML declaration goes.
            if (name == u"xl/worksheets/ucenici.xml")
                EXPECT_EQ(filled.at(name), golden(QStringLiteral("workbook_first_sheet.xml")));
            else if (name == u"xl/calcChain.xml")  // all of the first sheet's G13:G15 are numbers now
                EXPECT_EQ(
                    filled.at(name).toStdString(),
                    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="H13" i="3"/><c r="B2" i="1"/><c r="G13"/></calcChain>)");
            else if (name == u"xl/workbook.xml")
                EXPECT_EQ(filled.at(name).toStdString(),
                          QByteArray(workbookXml)
                              .replace("?>\n", "?>")
                              .replace(R"(<x:calcPr calcId="191029"/>)",
                                       R"(<x:calcPr calcId="191029" fullCalcOnLoad="1"/>)")
                              .toStdString());
            else
                EXPECT_EQ(filled.at(name), bytes) << "changed although nothing was written to it";
        }
    }
}

// The second run writes row 13 only; rows 14 to 16 have to keep what the first run put there.
TEST_F(Workbook, SecondRunWithFewerPupilsKeepsTheRowsBelow)
{
    REQUIRE_OFFICE();
    const QString path = makeWorkbook(fixtureParts());
    workbook::fillWorkbook(path, fourPupils, *os);
    workbook::fillWorkbook(
        path, {{QStringLiteral("05555555555"), QStringLiteral("Iva"), QStringLiteral("Novak"), 10}}, *os);

    const SheetReadBack sheet(path, reader.path());
    EXPECT_EQ(sheet["B13"], "\"05555555555\"");
    EXPECT_EQ(sheet["C13"], "\"Iva\"");
    EXPECT_EQ(sheet["G13"], "0.10");
    // 10 hundredths are 0.10, and doubled 0.2; H13 has no number format, so no trailing zero
    // shows.
    EXPECT_EQ(sheet["H13"], "0.2");
    EXPECT_EQ(sheet["B14"], "\"12345678901\"");
    EXPECT_EQ(sheet["D14"], "\"Horvat\"");
    EXPECT_EQ(sheet["G14"], "2,436.06");
    EXPECT_EQ(sheet["B16"], "\"98765432109\"");
    EXPECT_EQ(sheet["G16"], "3,321.96");
}

// With one pupil only G13 is overwritten, but it holds the text of the formula that G14 and G15
// merely refer to. Unless that text is handed on, they would refer to a formula that is gone. The
// test looks at the sheet's XML, then at the chain, then at the values LibreOffice computes.
TEST_F(Workbook, OverwrittenSharedFormulaStaysWithTheCellsThatShareIt)
{
    REQUIRE_OFFICE();
    const QString path = makeWorkbook(fixtureParts());
    workbook::fillWorkbook(path, {fourPupils.front()}, *os);

    const QByteArray sheetXml = readZip(path)[QStringLiteral("xl/worksheets/ucenici.xml")];
    // E13*2 moves one row down for G14 and two for G15. The stored results 10 and 14 stay, and
    // G15, which had no reference, gets one written after its style.
    EXPECT_TRUE(sheetXml.contains(R"(<c r="G14" s="2"><f>E14*2</f><v>10</v></c>)")) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(R"(<c s="2" r="G15"><f>E15*2</f><v>14</v></c>)")) << sheetXml.toStdString();
    // Only G13 leaves the chain; the entry after it takes over its sheet number.
    EXPECT_EQ(
        readZip(path)[QStringLiteral("xl/calcChain.xml")].toStdString(),
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="G14" i="3"/><c r="G15"/><c r="H13"/><c r="B2" i="1"/><c r="G13"/></calcChain>)");

    // E14 and E15 are 5 and 7, and LibreOffice computes the moved formulas from them.
    writeZip(path, replaced(fixtureParts(), QStringLiteral("xl/worksheets/ucenici.xml"),
                            QByteArray(firstSheetXml).replace("<v>5</v>", "<v>50</v>")));
    // E14 has been raised to 50 while the stored result of G14 is still 10, so 100.00 can only
    // come from computing E14*2 anew.
    workbook::fillWorkbook(path, {fourPupils.front()}, *os);
    const SheetReadBack sheet(path, reader.path());
    EXPECT_EQ(sheet["G13"], "1,902.08");
    EXPECT_EQ(sheet["G14"], "100.00");
    EXPECT_EQ(sheet["G15"], "14.00");
}

// Overwriting G13 takes away the chain's only entry. The part then has to go together with its
// relationship and its content type, since either one left behind would name a part that is no
// longer in the archive.
TEST_F(Workbook, ChainThatWouldBeLeftEmptyIsRemovedWithItsReferences)
{
    const QByteArray onlyG13 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="G13" i="3"/></calcChain>)";
    const QString path = makeWorkbook(replaced(fixtureParts(), QStringLiteral("xl/calcChain.xml"), onlyG13));
    workbook::fillWorkbook(path, {fourPupils.front()}, *os);

    const auto filled = readZip(path);
    EXPECT_FALSE(filled.count(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(filled.at(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_FALSE(filled.at(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    // Shows that only the chain's relationship was cut out and the others stayed.
    EXPECT_TRUE(filled.at(QStringLiteral("xl/_rels/workbook.xml.rels")).contains(R"(Target="styles.xml")"));
}

// Compares the whole file and not its parts: packing the same contents again could already change
// the bytes.
TEST_F(Workbook, NoPupilsLeavesTheWorkbookAsItWas)
{
    const QString path = makeWorkbook(fixtureParts());
    const QByteArray before = readFile(path);
    workbook::fillWorkbook(path, {}, *os);
    EXPECT_EQ(readFile(path), before);
}

// Puts differently damaged files through fillWorkbook() and checks three things for each: a
// WorkbookError that names the file, the same bytes as before, and nothing else in the folder.
TEST_F(Workbook, BrokenWorkbookThrowsAndStaysAsItWas)
{
    // The archive is made as a real file only to get its bytes and is then removed, because the
    // folder is listed below and must hold nothing but the workbook under test.
    QByteArray whole;
    {
        const QString path = makeWorkbook(fixtureParts(), QStringLiteral("whole.xlsx"));
        whole = readFile(path);
        QFile::remove(path);
    }
    // Packs the parts and returns the archive's bytes, removing the file again for the same
    // reason.
    const auto zipOf = [&](const Parts& parts) {
        const QString path = folder.filePath(QStringLiteral("part.xlsx"));
        writeZip(path, parts);
        const QByteArray bytes = readFile(path);
        QFile::remove(path);
        return bytes;
    };
    const QString sheetPart = QStringLiteral("xl/worksheets/ucenici.xml");
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    // The cases cover files that are no zip, archives that lack a part, and parts whose XML is
    // broken or lacks an element. The cut-off zip has lost its end, which is where a zip keeps its
    // directory.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"text, not a zip", QByteArray("Ovo nije radna knjiga.\r\n")},
        {"cut-off zip", whole.left(whole.size() / 2)},
        {"zip without a workbook part", zipOf(without(fixtureParts(), workbookPart))},
        {"first sheet's part missing", zipOf(without(fixtureParts(), sheetPart))},
        {"first sheet not XML", zipOf(replaced(fixtureParts(), sheetPart, "<worksheet><sheetData><row>"))},
        {"first sheet without sheetData",
         zipOf(replaced(fixtureParts(), sheetPart, QByteArray("<worksheet xmlns=\"") + mainNs + "\"/>"))},
        {"workbook without sheets", zipOf(replaced(fixtureParts(), workbookPart,
                                                   QByteArray("<workbook xmlns=\"") + mainNs + "\" xmlns:r=\""
                                                       + relNs + "\"><sheets/></workbook>"))},
        {"password-protected (not a zip)",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        const QString path = folder.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
        writeFile(path, broken.bytes);
        try {
            workbook::fillWorkbook(path, fourPupils, *os);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Radna knjiga se ne može otvoriti: ")))
                << error.what();
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(path))) << error.what();
        }
        EXPECT_EQ(readFile(path), broken.bytes);
        // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("OsiguranjePraksa_Ucenici.xlsx")})
            << "a temporary file was left beside the workbook";
    }

    const QString missing = folder.filePath(QStringLiteral("nema.xlsx"));
    // A missing workbook is an error as well, and the attempt must not create it.
    EXPECT_THROW(workbook::fillWorkbook(missing, fourPupils, *os), WorkbookError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(Workbook, WorkbookThatCannotBeSavedStaysAsItWas)
{
    // A read-only file for a user; root writes through that, so for root the workbook lies on a
    // file system mounted read-only.
    std::unique_ptr<testing_support::SmallFileSystem> readOnlyPlace;
#ifdef Q_OS_UNIX
    if (::geteuid() == 0) {
        // The folder has to exist before something can be mounted over it.
        QDir(folder.path()).mkdir(QStringLiteral("ro"));
        // Held by a local variable, so it is unmounted before the test object removes the folder
        // around it.
        readOnlyPlace =
            std::make_unique<testing_support::SmallFileSystem>(folder.filePath(QStringLiteral("ro")), "4m");
        ASSERT_TRUE(readOnlyPlace->mounted()) << "mount, as root";
    }
#endif
    // The workbook is written while the place still takes files; readOnly() comes only afterwards.
    const QString path =
        readOnlyPlace ? makeWorkbook(fixtureParts(), QStringLiteral("ro/OsiguranjePraksa_Ucenici.xlsx"))
                      : makeWorkbook(fixtureParts());
    const QByteArray before = readFile(path);
    if (readOnlyPlace)
        ASSERT_TRUE(readOnlyPlace->readOnly());
    else
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    try {
        workbook::fillWorkbook(path, fourPupils, *os);
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        // The message speaks of saving and not of opening: reading the workbook is expected to
        // succeed and only the write to fail.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Radna knjiga se ne može spremiti: ")))
            << error.what();
    }
    EXPECT_EQ(readFile(path), before);
}

// Fills a workbook while only 512 bytes can be written. Its nine entries need 30 + 46 bytes of zip
// headers each, 684 in all, so the new archive cannot fit whatever its contents. Writing straight
// over the old file would lose it here.
TEST_F(Workbook, AFullDiskLeavesTheWorkbookAsItWas)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    // Declared before the folder made on it, so it is still there when that folder is removed.
    const testing_support::FullDiskPlace disk;
    QTemporaryDir onTheDisk(disk.folderTemplate());
    const QString path = onTheDisk.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    // Written before the limit is set, since writeZip() would fail under it too.
    writeZip(path, fixtureParts());
    const QByteArray before = readFile(path);
    try {
        // The limit ends with the try block, before the handler runs, so it covers nothing but the
        // fill.
        const testing_support::FileSizeLimit full(512);
        workbook::fillWorkbook(path, fourPupils, *os);
        ADD_FAILURE() << "a workbook cut short passed for success";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Radna knjiga se ne može spremiti: %1 (disk je pun)")
                                       .arg(QDir::toNativeSeparators(path)))
            << error.what();
    }
    EXPECT_EQ(readFile(path), before);
}

// A small archive whose sheet inflates far past any real sheet is refused before it fills the
// memory, whatever size the archive declares for it.
TEST_F(Workbook, ASheetThatInflatesPastTheLimitIsRefused)
{
    QByteArray sheet = firstSheetXml;
    // The blanks stand between two elements, so the sheet stays well-formed and its size is the
    // only thing to object to: 65 MB are 68157440 bytes, while 64 MB are 67108864.
    sheet.insert(sheet.indexOf("<sheetData>"), QByteArray(65 * 1024 * 1024, ' '));
    const QString path =
        makeWorkbook(replaced(fixtureParts(), QStringLiteral("xl/worksheets/ucenici.xml"), sheet));
    const QByteArray before = readFile(path);
    // Blanks compress so well that the archive stays below 1 MB, so a check of the file's own size
    // would not stop it.
    ASSERT_LT(before.size(), 1024 * 1024);
    try {
        workbook::fillWorkbook(path, fourPupils, *os);
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Radna knjiga se ne može otvoriti: %1 (dio xl/worksheets/ucenici.xml "
                                 "je veći od 64 MB)")
                      .arg(QDir::toNativeSeparators(path)));
    }
    EXPECT_EQ(readFile(path), before);
}

// LibreOffice is started through the platform; when it dies the user reads so and the .xls stays.
TEST_F(Workbook, ConversionRunsThroughThePlatformAndADeathIsReported)
{
    const QString path = folder.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xls"));
    // 8 + 504 bytes make 512. No real workbook is needed, since the recording platform gives a
    // prepared answer instead of a conversion.
    const QByteArray bytes = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    writeFile(path, bytes);
    platform::RecordingPlatform recording;
    // Takes the program's place: it checks what fillWorkbook() asks for and answers that the
    // program crashed. Its checks run only if a run is requested at all, which the count of calls
    // below makes sure of.
    recording.answerRun = [](const platform::ProgramRun& run) {
        EXPECT_EQ(run.timeout, std::chrono::milliseconds(5000));
        EXPECT_TRUE(run.environment.first().startsWith(QStringLiteral("TMPDIR=")))
            << "a temporary folder of its own";
        platform::ProgramResult died;
        died.end = platform::ProgramResult::End::Crashed;
        // Has to come back in the message, after the reason.
        died.errors = "signal 6";
        return died;
    };
    try {
        // The time limit given here is the one the function above expects to find in the run.
        workbook::fillWorkbook(path, fourPupils,
                               {QStringLiteral("/opt/lo/soffice"), std::chrono::milliseconds(5000)},
                               recording);
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Radna knjiga se ne može pretvoriti programom LibreOffice: %1 "
                                 "(LibreOffice se srušio tijekom pretvorbe: signal 6)")
                      .arg(QDir::toNativeSeparators(path)));
    }
    EXPECT_EQ(readFile(path), bytes);
    // Asserted because calls[0] is read next. A single call also means that a crash is not
    // followed by a second attempt.
    ASSERT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(recording.calls[0].what, QStringLiteral("run"));
    EXPECT_EQ(recording.calls[0].program, QStringLiteral("/opt/lo/soffice"));
    const QStringList& arguments = recording.calls[0].arguments;
    // first() and last() need a list that is not empty, so the length is asserted before them.
    ASSERT_GE(arguments.size(), 3);
    // A profile of its own keeps the run apart from a LibreOffice the user may have open.
    EXPECT_TRUE(arguments.first().startsWith(QStringLiteral("-env:UserInstallation=file://")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("--convert-to")));
    // LibreOffice is given a file named radna_knjiga.xls, not the workbook under its own name.
    EXPECT_TRUE(arguments.last().endsWith(QStringLiteral("radna_knjiga.xls")));
}

// LibreOffice first makes an .xls from the fixture, fillWorkbook() then fills it through the
// converter it is given, and a last conversion to CSV reads the result back.
TEST_F(Workbook, OldXlsIsFilledThroughLibreOffice)
{
    REQUIRE_OFFICE();
    const QString source = makeWorkbook(fixtureParts(), QStringLiteral("predlozak.xlsx"));
    const QString converted = convert(source, QStringLiteral("xls:MS Excel 97"), reader.path());
    const QString path = folder.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xls"));
    // A failed conversion gives an empty path, and the copy then stops the test here.
    ASSERT_TRUE(QFile::copy(converted, path));

    workbook::fillWorkbook(path, fourPupils, workbook::findOfficeConverter(*os), *os);

    // A zip saved under the name .xls could still pass the cell checks below, so the format is
    // checked apart.
    EXPECT_TRUE(isOleFile(path)) << "no longer an .xls workbook";
    const SheetReadBack sheet(path, reader.path());
    EXPECT_EQ(sheet["B13"], "\"01234567890\"");
    EXPECT_EQ(sheet["C13"], "\"Đurđa\"");
    EXPECT_EQ(sheet["G13"], "1,902.08");
    EXPECT_EQ(sheet["H13"], "3804.16");  // recalculated before it was saved
    EXPECT_EQ(sheet["G16"], "3,321.96");
    EXPECT_EQ(sheet["A1"], "\"Popis učenika na praksi\"");
}

// A default OfficeConverter stands for a computer without LibreOffice, so the test runs whether or
// not one is installed. The message has to name the way out as well, which is to save the workbook
// as .xlsx.
TEST_F(Workbook, OldXlsWithoutLibreOfficeAsksForXlsx)
{
    const QString path = folder.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xls"));
    const QByteArray bytes = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    writeFile(path, bytes);
    try {
        workbook::fillWorkbook(path, fourPupils, workbook::OfficeConverter{}, *os);
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("LibreOffice nije instaliran"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("spremite kao .xlsx"))) << error.what();
    }
    EXPECT_EQ(readFile(path), bytes);
}

#ifdef Q_OS_UNIX
// Small shell scripts take the place of soffice, so each way of failing can be produced at will.
// They need /bin/sh and an execute permission, hence the limit to Unix.
TEST_F(Workbook, FailedConversionLeavesTheXlsAsItWas)
{
    const QString path = folder.filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xls"));
    const QByteArray bytes = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    // says is the piece of the message that tells the cases apart. In the first and the last it is
    // the script's own output, from stdout and stderr; in the two between it is not printed by the
    // script and so has to come from the code under test.
    const struct {
        const char* name;
        QByteArray script;
        const char* says;
    } cases[] = {
        {"converter fails", "#!/bin/sh\necho 'Error: source file could not be loaded'\nexit 1\n",
         "could not be loaded"},
        {"converter writes nothing", "#!/bin/sh\nexit 0\n", "pretvorba nije uspjela"},
        {"converter hangs", "#!/bin/sh\nsleep 60\n", "pretvorba nije završila"},
        {"converter dies", "#!/bin/sh\necho 'WrappedTargetRuntimeException' >&2\nkill -ABRT $$\n",
         "LibreOffice se srušio tijekom pretvorbe: WrappedTargetRuntimeException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, bytes);
        // The script lies in reader, away from the workbook's folder.
        const QString program = reader.filePath(QStringLiteral("soffice"));
        writeFile(program, c.script);
        // Without the execute permission the script could not be started, and the cases would not
        // reach the failures they are meant to show.
        QFile::setPermissions(program,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        try {
            // 300 milliseconds are far less than the 60 seconds one script sleeps, so that case
            // ends by the time limit.
            workbook::fillWorkbook(path, fourPupils, {program, std::chrono::milliseconds(300)}, *os);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Radna knjiga se ne može pretvoriti")))
                << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says))) << error.what();
        }
        EXPECT_EQ(readFile(path), bytes);
    }
}
#endif

// Moves formulas by a number of rows and columns and compares the resulting text. A part marked
// with $ stays: by 2 rows and 1 column E$13 becomes F$13 and $E13 becomes $E15.
TEST(WorkbookFormula, MovesRelativeReferencesOnly)
{
    // LOG10( and ATAN2( look like cells but are functions, 1E+5 is a number, "A13" in quotes is
    // text and names in square brackets belong to a table, so these stay. One column right of Z is
    // AA; XFD is the last column, and a move past it or above row 1 gives #REF!.
    const struct {
        const char* formula;
        int rows;
        int columns;
        const char* moved;
    } cases[] = {
        {"E13*2", 1, 0, "E14*2"},
        {"$E$13+E$13+$E13+E13", 2, 1, "$E$13+F$13+$E15+F15"},
        {"SUM(A13:C13)/LOG10(B13)", 1, 0, "SUM(A14:C14)/LOG10(B14)"},
        {"'Upute 1'!B2*Upute!B2", 1, 1, "'Upute 1'!C3*Upute!C3"},
        {"IF(A13=\"A13\",1E+5,2.5E-3)", 1, 0, "IF(A14=\"A13\",1E+5,2.5E-3)"},
        {"SUM(A:B)+SUM(13:14)+SUM($A:$A)", 1, 1, "SUM(B:C)+SUM(14:15)+SUM($A:$A)"},
        {"Z13&AA13&XFD1", 0, 1, "AA13&AB13&#REF!"},
        {"A1", -1, 0, "#REF!"},
        {"ATAN2(A13,1)+Tablica[[#This Row],[A13]]", 1, 0, "ATAN2(A14,1)+Tablica[[#This Row],[A13]]"},
    };
    // The formula is added to the message because it alone tells which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(workbook::moveFormula(QString::fromLatin1(c.formula), c.rows, c.columns).toStdString(),
                  c.moved)
            << c.formula;
}

}  // namespace
