// The printed form tiskanica5 read back from its PDF with pdftotext, its second page str2.pdf, and
// the registration commands of the command line.

#include <gtest/gtest.h>

#include "pdftext.h"
#include "registrationschool.h"
#include "runveskora.h"

#include "app/cp1250.h"
#include "registration/formlayout.h"
#include "registration/registrationfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace registration_test;
using testing_support::pdfPages;
using testing_support::TestFolder;

namespace {

// The pattern wants an X, white space, then the label. The dot after %1 closes the number, so box
// 1 looks for "13.a.1." and does not match "13.a.12."; the last group lets the label stand at the
// very end of the page text.
bool ticked(const QString& page, int box)
{
    return page.contains(QRegularExpression(QStringLiteral("X\\s+13\\.a\\.%1\\.(\\s|$)").arg(box)));
}

using Outcome = testing_support::ProgramOutcome;

// Runs the program as its own process with workdir as its working folder and hands back exit code,
// stdout and stderr. Such a run shares no memory with the fixture: it sees what lies on disk.
Outcome veskora(const QStringList& arguments, const QString& workdir)
{
    testing_support::RunOptions options;
    options.workdir = workdir;
    options.unset = {QStringLiteral("DISPLAY"),
                     QStringLiteral("QT_QPA_PLATFORM")};  // the command finds its own way to draw
    return testing_support::runVeskora(arguments, options);
}

struct Form : ::testing::Test {
    TestFolder f;
    School school;
    void SetUp() override
    {
        // The folder is started first because fill works on its app settings and adds rows to its
        // cov1 table.
        f.start();
        school.fill(f);
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
    // The settings as the commands read them: from the settings file.
    void saveSettings() { f.app().settings.save(f.path(app::settingsFile())); }
};

TEST_F(Form, OnePagePerMarkedPupilWithTheSchoolThePupilAndTheTickedBoxes)
{
    // Boxes 3 and 12 are switched on and box 1 off; the others keep the values that start-up gave
    // them and are expected to be unticked. Having 12 on while 1 is off also shows that the two
    // labels are told apart.
    f.app().settings.set(QStringLiteral("kor13a1"), false);
    f.app().settings.set(QStringLiteral("kor13a3"), true);
    f.app().settings.set(QStringLiteral("kor13a12"), true);
    f.app().settings.set(QStringLiteral("korobv2"), QStringLiteral("00675361"));
    const QString longStreet =
        QStringLiteral("Ulica Kneza Branimira i Hrvatskih branitelja Domovinskog rata 123");
    reg().replace(school.ana, {{QStringLiteral("a2"), longStreet}});
    const QString pdf = f.path(QStringLiteral("forma.pdf"));
    registration::writeFormsPdf(f.app(), app::Half::First, pdf);
    const QStringList pages = pdfPages(pdf);
    // The expected pupils in page order, so that pages[i] belongs to pupils[i]. Mia is inactive
    // but marked and gets her page; Ivo's OIB is printed with its five digits as it stands.
    const struct {
        const char* surname;
        const char* first;
        QString oib;
    } pupils[] = {{"Babić", "Ana", oibAna},
                  {"Šarić", "Ivo", QStringLiteral("12345")},
                  {"Čović", "Mia", oibMia},
                  {"Novak", "Tea", oibIvo}};
    // An ASSERT, because the loop below indexes pupils by page number: a fifth page would read
    // past the end of the array.
    ASSERT_EQ(pages.size(), 4) << "Luka is not marked";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        EXPECT_TRUE(page.contains(txt(pupils[i].surname))) << i;
        EXPECT_TRUE(page.contains(txt(pupils[i].first))) << i;
        EXPECT_TRUE(page.contains(pupils[i].oib)) << i;
        EXPECT_TRUE(page.contains(txt("Strukovna škola & obrt")));
        EXPECT_TRUE(page.contains(oibSchool));
        EXPECT_TRUE(page.contains(QStringLiteral("00675361")));
        // 07.09.2026 is the kordatpocos set by School::fill, the date that the registration file
        // puts into its lines.
        EXPECT_TRUE(page.contains(QStringLiteral("07.09.2026")) == false)
            << "the form's own dates, not the file's";
        for (int box = 1; box <= 12; ++box)
            EXPECT_EQ(ticked(page, box), box == 3 || box == 12) << "page " << i << " box " << box;
    }
    // The form writes a dot after the year, while the text file has 05.03.2008 without it.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("05.03.2008.")));
    // The long street may be broken over several lines in its box. simplified() turns each run of
    // white space into one blank, so the town, street and post code can be compared as one string.
    EXPECT_TRUE(
        pages[0].simplified().contains(QStringLiteral("Rijeka ") + longStreet + QStringLiteral(" 51000")))
        << "a long address stands whole in its box";
    // Ana's row is filled without a spol, unlike Ivo's, which holds 1; her page is expected to
    // show Ž.
    EXPECT_TRUE(pages[0].contains(txt("Ž")));
}

TEST_F(Form, TheSecondPageIsWrittenByInitAsAOnePageDeclaration)
{
    // Nothing in this test writes the page: it has to be there once SetUp has run.
    const QString str2 = f.path(registration::declarationPageFile());
    ASSERT_TRUE(QFileInfo::exists(str2));
    const QStringList pages = pdfPages(str2);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("IZJAVA PODNOSITELJA PRIJAVE")));
    EXPECT_TRUE(pages[0].contains(txt("potpis ovlaštene osobe podnositelja prijave")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("M. P.")));
}

TEST_F(Form, CommandsWriteTheListFileLetterAndFormOnTheStoredMarks)
{
    saveSettings();
    const QString dir = f.dir();

    Outcome r =
        veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("file")}, dir);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString file = QDir::toNativeSeparators(f.path(oibSchool + QStringLiteral("_t5.txt")));
    // On success stdout holds the path of the written file and nothing more, in the platform's own
    // separators. The warning about Ivo's OIB goes to stderr and leaves the exit code at 0.
    EXPECT_EQ(r.out, file + QLatin1Char('\n'));
    EXPECT_TRUE(testing_support::sameAsGolden(file, QStringLiteral("registration/golden/t5.txt")));
    EXPECT_TRUE(r.err.contains(txt("Ivo Šarić (12345)"))) << r.err.toStdString();

    r = veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("letter")}, dir);
    // The letter carries the number of marked pupils, padded with blanks on the left: Ana, Ivo,
    // Mia and Tea make 4.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(testing_support::readFile(f.path(QStringLiteral("popratni_dopis.html")))
                    .contains("<b>         4</b>"));

    r = veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("list")}, dir);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The list page is stored in cp1250, so it is decoded before names with Croatian letters are
    // looked for. Unlike the file and the form, the list leaves out Mia, who is marked but
    // inactive.
    const QString list =
        app::cp1250::decode(testing_support::readFile(f.path(QStringLiteral("popis_ucenika.html"))));
    EXPECT_TRUE(list.contains(txt("Babić"))) << "active and marked";
    EXPECT_FALSE(list.contains(txt("Čović"))) << "inactive: only with korcovradi 2";

    const QString pdf = f.path(QStringLiteral("t5.pdf"));
    r = veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("form"),
                 QStringLiteral("--pdf"), pdf},
                dir);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(pdfPages(pdf).size(), 4);
    EXPECT_FALSE(reg().row(school.luka).flag(QStringLiteral("selekt"))) << "the command marks nothing";

    // The empty condition reaches the whole register, so no pupil is left marked for the next run.
    reg().replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    // The PDF of the successful run has to go first, or the last check would find that one instead
    // of showing that the refused run made none.
    QFile::remove(pdf);
    r = veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("form"),
                 QStringLiteral("--pdf"), pdf},
                dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(txt("nije označen nijedan učenik"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Form, TheWorkingFolderGivenBeforeTheCommandNeedsNoDisplay)
{
    saveSettings();
    const QString pdf = f.path(QStringLiteral("t5.pdf"));
    // The process starts in the system's temporary folder, so the register and settings can be
    // found only through --workdir.
    const Outcome r = veskora({QStringLiteral("--workdir"), f.dir(), QStringLiteral("registration"),
                               QStringLiteral("cov1"), QStringLiteral("form"), QStringLiteral("--pdf"), pdf},
                              QDir::tempPath());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(pdfPages(pdf).size(), 4);
}

// No letter of the commands' pages is a box on any system: each page carries the fonts it is
// written in. Read without pdftotext, so that the Windows suite checks it too.
TEST_F(Form, ThePagesOfTheCommandsCarryTheirFonts)
{
    saveSettings();
    QTemporaryDir other;
    const QString newSchool = QDir(other.path()).filePath(QStringLiteral("skola"));
    // init makes a new school folder in a separate process, so the declaration page checked below
    // comes from the command and not from the fixture's own start-up.
    Outcome r = veskora({QStringLiteral("init"), newSchool}, other.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString pdf = f.path(QStringLiteral("t5.pdf"));
    r = veskora({QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("form"),
                 QStringLiteral("--pdf"), pdf},
                f.dir());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // /FontFile2 is the PDF key under which an embedded TrueType font program hangs; it is looked
    // for in the raw bytes of both files.
    for (const QString& page : {QDir(newSchool).filePath(registration::declarationPageFile()), pdf})
        EXPECT_TRUE(testing_support::readFile(page).contains("/FontFile2")) << page.toStdString();
}

TEST_F(Form, WrongUseOfTheCommandExitsWithTwo)
{
    // In turn: no register or action, a register that the command does not take, an unknown
    // action, form without its --pdf, and list with a --pdf that it does not accept. Code 2 keeps
    // wrong use apart from code 1, which a correct call returns when no pupil is marked.
    for (const QStringList& args :
         {QStringList{QStringLiteral("registration")},
          QStringList{QStringLiteral("registration"), QStringLiteral("cov3"), QStringLiteral("list")},
          QStringList{QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("print")},
          QStringList{QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("form")},
          QStringList{QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("list"),
                      QStringLiteral("--pdf"), QStringLiteral("x.pdf")}})
        EXPECT_EQ(veskora(args, f.dir()).code, 2) << args.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
