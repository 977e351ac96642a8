// The yearly report: its dialog as the main menu opens it, the page ispis.html byte for
// byte, and the step around the ministry's workbook (refusal, chooser, cancel, failure).

#include <gtest/gtest.h>

#include "schoolheader.h"
#include "smallworkbook.h"
#include "testfolder.h"

#include "computation/reportdialog.h"
#include "computation/workbookfill.h"
#include "computation/yearlyreport.h"
#include "shell/mainmenu.h"
#include "shell/program.h"
#include "shell/screens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using computation::PrintDialog;
using testing_support::firstSheet;
using testing_support::readFile;
using testing_support::sameAsGolden;
using testing_support::TestFolder;
using testing_support::writeSmallWorkbook;

namespace {

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

// Runs work on the print dialog once it is the active modal window, while opening blocks.
void onDialog(const std::function<void(PrintDialog&)>& work)
{
    // The work is copied into the timer's lambda: the function passed in is usually a temporary
    // that is gone by the time the timer fires. Call this before the line that opens the dialog,
    // since that line does not return until the dialog closes.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the print dialog is not open";
        work(*dialog);
        // Work that leaves the dialog open would block the test for good, so it is closed here.
        // After a click that already closed it there is nothing to do.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The school header and the viewer are fixed here because the pages are compared byte for byte
// with stored ones. A changed header text, pupil or day count means that the golden pages change
// too.
struct Report : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.ui().clear();  // start-up's notes on the settings files of a bare folder
        // The quotes and the ampersand in the name are there to show how the page writes
        // characters that have a meaning in HTML.
        testing_support::setSchoolHeader(f.app().settings,
                                         {.name = QStringLiteral("Strukovna škola \"Čakovec\" & partneri"),
                                          .address = QStringLiteral("Ulica žrtava 3"),
                                          .place = QStringLiteral("Čakovec"),
                                          .oib = QStringLiteral("01234567890")});
        // The first of the viewers, the default browser: the page is then handed to the system
        // with "open" and not given to a named program.
        f.app().settings.set(QStringLiteral("korpr_kispisplace"), 1);
    }
    void pupil(const QString& reg, const QString& code, const QString& first, const QString& surname,
               const QString& cls, const QString& oib)
    {
        f.addPupil(reg, code, first, surname, cls, {{QStringLiteral("oib"), oib}});
    }
    // Each pair is a month and its days: {2, 7} becomes dana2 = 7. Every call appends, so two
    // calls for one code give that pupil two rows in the period.
    void row(const QString& period, const QString& code, std::initializer_list<std::pair<int, int>> days)
    {
        QVariantMap v{{QStringLiteral("sobr"), period},
                      {QStringLiteral("scov"), code},
                      {QStringLiteral("svp"), QStringLiteral("20")}};
        for (const auto& [month, n] : days)
            v[QStringLiteral("dana%1").arg(month)] = n;
        f.table(QStringLiteral("promet")).append(v);
    }
    // A school year: a pupil of both halves, one of cov2 only, one of cov1 with two rows, one
    // without days, a name that holds markup characters.
    void schoolYear()
    {
        // Code 1 is in both registers with different classes and the same oib; it is listed once,
        // with the days of both halves together.
        pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"),
              QStringLiteral("1.A"), QStringLiteral("01234567890"));
        pupil(cov2, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"),
              QStringLiteral("2.A"), QStringLiteral("01234567890"));
        pupil(cov2, QStringLiteral("2"), QStringLiteral("Đuro"), QStringLiteral("Žic <Kovač>"),
              QStringLiteral("2.B"), QStringLiteral("98765432109"));
        pupil(cov1, QStringLiteral("3"), QStringLiteral("Ivan"), QStringLiteral("Čop"), QStringLiteral("1.B"),
              QStringLiteral("11111111111"));
        pupil(cov1, QStringLiteral("4"), QStringLiteral("Mia"), QStringLiteral("Anić"), QStringLiteral("1.B"),
              QStringLiteral("22222222222"));
        row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 10}, {2, 7}});
        row(QStringLiteral("0912"), QStringLiteral("1"), {{9, 22}});
        row(QStringLiteral("0912"), QStringLiteral("2"), {{11, 20}, {12, 99}});
        row(QStringLiteral("0108"), QStringLiteral("3"), {{2, 4}});
        // The second row of pupil 3: February becomes 4 + 1 = 5 days, and June has 12.
        row(QStringLiteral("0108"), QStringLiteral("3"), {{2, 1}, {6, 12}});
        // No days at all, so this pupil appears in no list of the report.
        row(QStringLiteral("0108"), QStringLiteral("4"), {});
        // Code 77 is in neither register, and its nine days are not listed.
        row(QStringLiteral("0108"), QStringLiteral("77"), {{1, 9}});
    }
    store::Table& promet() { return f.table(QStringLiteral("promet")); }
};

TEST_F(Report, WriteButtonWritesThePageOpensItAndCloses)
{
    schoolYear();
    // promet is left filtered and ordered as the entry screen would have it. The report has to
    // undo both, or it would read only the first half.
    promet().setFilter(QStringLiteral("sobr=\"0108\""), [](const store::Row& r) {
        return r.text(QStringLiteral("sobr")) == QLatin1String("0108");
    });
    promet().setOrder(QStringLiteral("porecov"));
    bool closed = false;
    onDialog([&](PrintDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ispis"));
        d.writeButton()->click();
        // Read before onDialog() closes what is still open, so it tells whether the button itself
        // closed the dialog.
        closed = !d.isVisible();
    });
    computation::openYearlyReportDialog(f.app(), nullptr);

    EXPECT_TRUE(closed);
    const QString page = f.path(QStringLiteral("ispis.html"));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("computation/golden/ispis.html")));
    // ASSERT, because the lines below read the first call.
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("open"));
    EXPECT_EQ(f.os().calls[0].program, QDir::toNativeSeparators(page));
    EXPECT_TRUE(f.os().calls[0].maximised);
    // The report leaves promet in the order pozicija, and not in the one it found.
    EXPECT_EQ(promet().order(), QStringLiteral("pozicija"));
    EXPECT_FALSE(promet().hasFilter()) << "the report reads both periods";
    EXPECT_TRUE(f.ui().asked.empty());
}

// Neither row leads to a listed pupil: the first has no days and the second has a code without a
// pupil. The page is still written, and its path is returned.
TEST_F(Report, PageWithNobodyListed)
{
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"), QStringLiteral("1.A"),
          QStringLiteral("1"));
    row(QStringLiteral("0108"), QStringLiteral("1"), {});
    row(QStringLiteral("0108"), QStringLiteral("9"), {{3, 3}});  // a code in neither register
    const QString page = computation::writeYearlyReport(f.app());
    EXPECT_EQ(page, f.path(QStringLiteral("ispis.html")));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("computation/golden/ispis_empty.html")));
}

TEST_F(Report, PageIsReplacedAndFollowsTheMinimumBasis)
{
    schoolYear();
    QFile old(f.path(QStringLiteral("ispis.html")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the new page, so anything not cut off would leave a run of x at the end.
    old.write(QByteArray(100000, 'x'));
    old.close();
    // The amount per day is this basis divided by the days of the month, so a new basis must
    // change the heading as well as each monthly amount.
    f.app().settings.set(QStringLiteral("korosnovica2"), 3100.00);
    computation::writeYearlyReport(f.app());
    const QByteArray page = readFile(f.path(QStringLiteral("ispis.html")));
    EXPECT_FALSE(page.contains("xxxx"));
    EXPECT_TRUE(page.contains("osnovica po danu (3.100,00 / broj dana)"));
    // 3100 / 31 = 100,00; / 28 = 110,71428...; / 30 = 103,333...
    EXPECT_TRUE(page.contains(">100,00</td><td colspan=2 align=center bgcolor=\"#99ccff\">110,71</td>"));
    EXPECT_TRUE(page.contains(">103,33</td>"));
}

// A single field is given at most 99 days in these tests, but a month's sum over two rows may be
// more: 60 + 60 = 120. The sum must not be cut to two digits, neither in the month nor in the
// total, where 120 + 99 = 219 and 12.859,20 + 11.745,36 = 24.604,56.
TEST_F(Report, MonthOfMoreThan99DaysOverTwoRows)
{
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"), QStringLiteral("1.A"),
          QStringLiteral("1"));
    row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 60}, {2, 99}});
    row(QStringLiteral("0108"), QStringLiteral("1"), {{1, 60}});
    computation::writeYearlyReport(f.app());
    const QByteArray page = readFile(f.path(QStringLiteral("ispis.html")));
    // 120 x 107,16 and 99 x 118,64
    EXPECT_TRUE(page.contains("<td align=center>120</td><td align=right>12.859,20</td>"
                              "<td align=center>99</td><td align=right>11.745,36</td>"));
    EXPECT_TRUE(page.contains("<td align=center><b>219</b></td><td align=right><b>24.604,56</b></td></tr>"));
}

TEST_F(Report, OptionsAreBoundToTheirSettingsAndTheViewerIsUsed)
{
    schoolYear();
    app::Settings& s = f.app().settings;
    // Set before the dialog opens, which reads them to choose the checked buttons.
    s.set(QStringLiteral("korcrte"), 3);
    s.set(QStringLiteral("korpr_kispisplace"), 2);
    // An empty file is enough: the test only needs korputfirefox to name a file that exists, and
    // the start itself is recorded and not carried out.
    QFile firefox(f.path(QStringLiteral("firefox")));
    ASSERT_TRUE(firefox.open(QIODevice::WriteOnly));
    firefox.close();
    s.set(QStringLiteral("korputfirefox"), firefox.fileName());

    onDialog([&](PrintDialog& d) {
        EXPECT_EQ(d.lineStyles()->checkedId(), 3);
        EXPECT_EQ(d.viewers()->checkedId(), 2);
        QStringList captions;
        for (QAbstractButton* b : d.lineStyles()->buttons())
            captions << b->text();
        for (QAbstractButton* b : d.viewers()->buttons())
            captions << b->text();
        EXPECT_EQ(captions.join(QLatin1Char('|')).toStdString(),
                  "mreža|vodoravne crte|okomite crte|bez crta|stisnuto|default "
                  "browser|word|excel|k-meleon|firefox");
        // The settings follow the click at once, before the page is written. Button 5 is
        // "stisnuto" among the line styles and "firefox" among the viewers.
        d.lineStyles()->button(5)->click();
        d.viewers()->button(5)->click();
        EXPECT_EQ(s.integer(QStringLiteral("korcrte")), 5);
        EXPECT_EQ(s.integer(QStringLiteral("korpr_kispisplace")), 5);
        d.writeButton()->click();
    });
    computation::openYearlyReportDialog(f.app(), nullptr);

    ASSERT_EQ(f.os().calls.size(), 1u);
    // With a named viewer the program is started with the page as its argument, where the default
    // browser gets "open" on the page itself.
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("start"));
    EXPECT_EQ(f.os().calls[0].program, firefox.fileName());
    EXPECT_EQ(f.os().calls[0].arguments,
              QStringList{QDir::toNativeSeparators(f.path(QStringLiteral("ispis.html")))});
    // The page is drawn fully ruled whatever the line style.
    EXPECT_TRUE(readFile(f.path(QStringLiteral("ispis.html")))
                    .contains("CELLPADDING=4 CELLSPACING=0 FRAME=BOX RULES=ALL>"));
}

TEST_F(Report, CloseBoxWritesNothing)
{
    schoolYear();
    // The same path as the window's close box; onDialog() then finds the dialog closed and does
    // nothing more.
    onDialog([](PrintDialog& d) { d.reject(); });
    computation::openYearlyReportDialog(f.app(), nullptr);
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("ispis.html"))));
    EXPECT_TRUE(f.os().calls.empty());
}

TEST_F(Report, MainMenuButtonOpensTheDialog)
{
    shell::Program program(f.app(), shell::programScreens());
    program.show();
    // Filled while the dialog is open and checked afterwards, because click() on the menu button
    // returns only when the dialog has closed.
    QString caption;
    QColor background;
    bool hasWorkbookButton = false;
    onDialog([&](PrintDialog& d) {
        caption = d.windowTitle();
        background = d.palette().color(QPalette::Window);
        hasWorkbookButton =
            d.workbookButton() && d.workbookButton()->text() == QStringLiteral("popuni excel obrazac");
    });
    program.menu()->button(QStringLiteral("ispis obračuna"))->click();
    EXPECT_EQ(caption, QStringLiteral("ispis"));
    EXPECT_EQ(background, QColor(255, 217, 179)) << "the print dialogs are in boja3";
    EXPECT_TRUE(hasWorkbookButton);
}

// An expected refusal: the sentence alone, naming the file, without the trace.
TEST_F(Report, FailedPageIsRefusedWithItsSentenceAndIsNotOpened)
{
    schoolYear();
    // A file cannot be opened for writing where a folder has its name, so the write fails without
    // any change of access rights.
    QDir().mkpath(f.path(QStringLiteral("ispis.html")));  // a folder where the page should go
    onDialog([](PrintDialog& d) { d.writeButton()->click(); });
    computation::openYearlyReportDialog(f.app(), nullptr);
    // One message only; ASSERT, as the next lines read it.
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].startsWith(QStringLiteral("Ne mogu zapisati datoteku")))
        << f.ui().messages()[0].toStdString();
    EXPECT_TRUE(f.ui().messages()[0].contains(QStringLiteral("ispis.html")));
    EXPECT_TRUE(f.os().calls.empty()) << "no stale page is shown";
    // The order is already changed when the writing fails, and it is not put back.
    EXPECT_EQ(promet().order(), QStringLiteral("pozicija"));
}

// --- the workbook step

struct WorkbookStep : Report {
    // Clicks the workbook button and waits for the whole step. The caption is read after the click
    // returns and before the dialog is closed, so it shows what the step left in the title.
    void clickWorkbook()
    {
        onDialog([this](PrintDialog& d) {
            d.workbookButton()->click();
            captionAfter = d.windowTitle();
        });
        computation::openYearlyReportDialog(f.app(), nullptr);
    }
    // Starts as a text the dialog does not use, so an empty caption later proves that the work ran
    // and found the title cleared.
    QString captionAfter = QStringLiteral("unset");
};

TEST_F(WorkbookStep, RefusedWhileTheWorkbookIsOpen)
{
    // The open workbook is recognised by window titles: the first belongs to another program, and
    // the second carries the workbook's name, here in small letters and with a year.
    f.os().titles = {QStringLiteral("Pregled - Firefox"),
                     QStringLiteral("osiguranjepraksa_ucenici_2026.xlsx - Excel")};
    clickWorkbook();
    // The refusal is the only thing asked, so the chooser was never reached.
    ASSERT_EQ(f.ui().asked.size(), 1u);
    const app::Asked& a = f.ui().asked[0];
    EXPECT_EQ(a.kind, QStringLiteral("message"));
    EXPECT_EQ(a.text, QStringLiteral("Ne mogu popuniti obrazac jer je otvoren."));
    EXPECT_TRUE(a.title.isEmpty());
    EXPECT_EQ(a.icon, app::Icon::Stop);
    EXPECT_EQ(a.timeoutMs, 1500);
    EXPECT_TRUE(f.os().calls.empty());
}

TEST_F(WorkbookStep, ChooserStartsInTheRememberedFolderAndCancelWritesNothing)
{
    // The folder remembered in the settings and the folder where the chooser must start.
    const struct {
        QString remembered;
        QString start;
    } cases[] = {
        {QStringLiteral("  ") + f.dir() + QStringLiteral("/0108  "),
         f.path(QStringLiteral("0108"))},           // trimmed
        {f.path(QStringLiteral("nema")), f.dir()},  // missing: the working folder
        {QString(), f.dir()},
    };
    QDir().mkpath(f.path(QStringLiteral("0108")));
    for (const auto& c : cases) {
        // Each round counts what was asked, so the record of the round before has to go.
        f.ui().clear();
        f.app().settings.set(QStringLiteral("kordirproracxls"), c.remembered);
        clickWorkbook();  // no answer queued: the chooser is cancelled
        const app::Asked* chooser = f.ui().last(QStringLiteral("openFile"));
        ASSERT_NE(chooser, nullptr);
        // The chooser's record joins the start folder and the file filter with a bar.
        EXPECT_EQ(chooser->text, c.start + QStringLiteral("|Excel (*.xls*)")) << c.remembered.toStdString();
        EXPECT_EQ(f.ui().asked.size(), 1u);
        // The setting keeps even its surrounding blanks: they are trimmed only for the chooser,
        // and a cancel writes nothing back.
        EXPECT_EQ(f.app().settings.text(QStringLiteral("kordirproracxls")), c.remembered)
            << "cancel keeps the folder";
        EXPECT_TRUE(f.os().calls.empty());
        EXPECT_TRUE(captionAfter.isEmpty());
    }
}

// A file that is no workbook is an expected refusal: its sentence alone, without the trace.
TEST_F(WorkbookStep, WorkbookThatCannotBeOpenedIsRefusedAndStaysAsItWas)
{
    schoolYear();
    promet().setOrder(QStringLiteral("porecov"));
    // Another folder than the working one, so the remembered folder can only come from the chosen
    // file.
    const QString folder = f.path(QStringLiteral("obrasci"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a workbook");
    broken.close();

    // Answers are queued before the click, because the chooser takes them while the click is still
    // running.
    f.ui().answer(path);
    clickWorkbook();

    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].startsWith(QStringLiteral("Radna knjiga se ne može otvoriti")))
        << f.ui().messages()[0].toStdString();
    EXPECT_EQ(readFile(path), QByteArray("not a workbook"));
    // The folder is remembered once a file is chosen, even though the file could not be opened,
    // and is stored with a closing separator.
    EXPECT_EQ(f.app().settings.text(QStringLiteral("kordirproracxls")),
              QDir::toNativeSeparators(folder) + QDir::separator());
    EXPECT_EQ(promet().order(), QStringLiteral("porecov")) << "the workbook leaves the order as it was";
    EXPECT_TRUE(captionAfter.isEmpty());
    // The steps go on: the workbook is handed to its program as it is.
    ASSERT_EQ(f.os().calls.size(), 1u);
    // The path goes as it was chosen and the window is not maximised, while the page of the report
    // is opened maximised.
    EXPECT_EQ(f.os().calls[0].program, path);
    EXPECT_FALSE(f.os().calls[0].maximised);
}

TEST_F(WorkbookStep, ChosenWorkbookIsFilledInPlaceAndOpened)
{
    schoolYear();
    const QString path = f.path(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    ASSERT_TRUE(writeSmallWorkbook(path));
    f.ui().answer(path);
    clickWorkbook();

    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('\n')).toStdString();
    // Pupils start at row 13, below the heading in row 12, in the order Babić, Čop, Žic. The oib
    // is written as text: as a number, 01234567890 would lose its leading zero.
    const QByteArray sheet = firstSheet(path);
    EXPECT_TRUE(sheet.contains(R"(<c r="B13" t="inlineStr"><is><t>01234567890</t></is></c>)"))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<c r="C13" t="inlineStr"><is><t>Ana</t></is></c>)"));
    // 10 days at 107,16, 7 at 118,64 and 22 at 110,73: 1071,60 + 830,48 + 2436,06 = 4338,14.
    EXPECT_TRUE(sheet.contains(R"(<c r="G13"><v>4338.14</v></c>)"));
    EXPECT_TRUE(sheet.contains(
        QStringLiteral(R"(<c r="D15" t="inlineStr"><is><t>Žic &lt;Kovač&gt;</t></is></c>)").toUtf8()));
    EXPECT_FALSE(sheet.contains(R"(r="B16")")) << "three listed pupils, three rows";
    EXPECT_TRUE(sheet.contains(R"(<c r="B12" t="inlineStr"><is><t>OIB</t></is></c>)"));
    EXPECT_EQ(f.app().settings.text(QStringLiteral("kordirproracxls")),
              QDir::toNativeSeparators(f.dir()) + QDir::separator());
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("open"));
    EXPECT_EQ(f.os().calls[0].program, path);
    EXPECT_TRUE(captionAfter.isEmpty());
}

// With no lines to write, the rows under the heading are not cleared: row 13 gets nothing and the
// old text in B14 stays. Choosing a workbook still opens it.
TEST_F(WorkbookStep, NobodyListedLeavesTheRowsAndStillOpensTheWorkbook)
{
    pupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"), QStringLiteral("1.A"),
          QStringLiteral("1"));
    row(QStringLiteral("0108"), QStringLiteral("1"), {});
    const QString path = f.path(QStringLiteral("obrazac.xlsx"));
    ASSERT_TRUE(writeSmallWorkbook(path));
    f.ui().answer(path);
    clickWorkbook();
    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('\n')).toStdString();
    const QByteArray sheet = firstSheet(path);
    EXPECT_FALSE(sheet.contains(R"(r="B13")"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B14" t="inlineStr"><is><t>staro</t></is></c>)"));
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].program, path);
}

TEST_F(WorkbookStep, LinesAreTheListedPupilsWithTrimmedNames)
{
    schoolYear();
    // Both names carry blanks as stored. The order goes by the stored surname, which puts this
    // pupil first, and the trimming is done only for the line itself.
    pupil(cov1, QStringLiteral("5"), QStringLiteral("  Iva "), QStringLiteral(" Lučić"),
          QStringLiteral("1.A"), QStringLiteral("00000000001"));
    row(QStringLiteral("0108"), QStringLiteral("5"), {{1, 1}});
    QStringList progress;
    // computeYear() reports a code for each pupil as it goes, and workbookLines() keeps only the
    // listed ones. Progress therefore includes 4, who has no days, but not 77, who is in no
    // register.
    const auto lines = computation::workbookLines(
        computation::computeYear(f.app(), [&](const QString& c) { progress << c; }));
    QStringList got;
    // The basis is in whole cents. Pupil 3 has 5 x 118,64 + 12 x 110,73 = 1921,96, written 192196;
    // pupil 2 has 20 x 110,73 + 99 x 107,16 = 12823,44, written 1282344.
    for (const auto& l : lines)
        got << QStringLiteral("%1|%2|%3|%4").arg(l.oib, l.firstName, l.surname).arg(l.basisCents);
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(),
              "00000000001|Iva|Lučić|10716\n"  // first: the stored surname begins with a blank
              "01234567890|Ana|Babić|433814\n"
              "11111111111|Ivan|Čop|192196\n"
              "98765432109|Đuro|Žic <Kovač>|1282344");
    EXPECT_EQ(progress.join(QLatin1Char(',')).toStdString(), "5,4,1,3,2") << "every code, listed or not";
}

}  // namespace
