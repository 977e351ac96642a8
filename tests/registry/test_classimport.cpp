// The class import from the registry's class list: new codes added into the current class,
// existing pupils left alone, the heading line and empty codes skipped, the parents' text.
#include <gtest/gtest.h>

#include "registryfixture.h"

#include "app/app.h"
#include "registry/classimport.h"
#include "registry/registryimport.h"

#include <QDir>

namespace {

using registry_test::cp1250;
using registry_test::pupil;
using registry_test::writeExport;
using testing_support::TestFolder;

// Runs the class import on small export files and compares the register with what each file should
// have brought. Files are written into the test folder and handed over as the answer to the file
// chooser; an empty answer is a cancelled chooser. cov1 is the register of the first half and cov2
// that of the second. The import first removes pupils without a code, then reads the file, and
// takes the class from the current row of razredi. The last test leaves the program out and checks
// the wording of the parents' text by itself.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

QString text(const store::Row& r, const char* field) { return r.text(QString::fromLatin1(field)); }

// A class list as the registry exports it: a UTF-8 byte-order mark, the heading line, a pupil
// whose letters came as YUSCII and as UTF-8 read in windows-1250, a quoted field holding ";".
QByteArray classList()
{
    // Five pupils, each for one rule. 2001 has YUSCII letters, where [ime stands for Šime and
    // Kova~ for Kovač. 2002 has a separator inside quotes and a birth date that does not exist.
    // The third has an empty code, the fourth the code 1 that some tests already have in the
    // register. 2003 is added as raw UTF-8 bytes, outside cp1250(), so one file holds both
    // encodings.
    return QByteArray("\xEF\xBB\xBF")
           + cp1250(QStringLiteral(
               "sifra;OIB;prezime;ime;datum rodjenja;spol;otac ime;otac prezime;majka ime;majka prezime\r\n"
               "2001;11111111111;Horvat;[ime;2008-05-14;m;Ivan;Horvat;Marija;Kova~\r\n"
               "2002;22222222222;\"Perić; Kos\";Ana;2023-02-30;Ž;Marko;Perić;;\r\n"
               "\"\";33333333333;Bez;Koda;2008-01-01;M;;;;\r\n"
               "1;44444444444;Drugi;Novi;2008-01-01;M;;;;\r\n"))
           + QByteArray("2003;55555555555;Babi\xC4\x87;\xC4\x86iro;2007-12-31;M;;;Ana;Babi\xC4\x87\r\n");
}

struct ClassImportTest : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.ui().clear();
        // With no import folder stored yet, the chooser starts in this one.
        QDir().mkpath(f.app().lcmydoc);
    }
    store::Table& classes() { return f.table(QStringLiteral("razredi")); }
    // Adds a class and makes it the current row, since the import puts new pupils into the class
    // that row names.
    void selectClass(const QString& name)
    {
        const int r = classes().append({{QStringLiteral("razred"), name}});
        classes().go(r);
    }
};

TEST_F(ClassImportTest, NewCodesComeIntoTheCurrentClassAndExistingPupilsStayAsTheyWere)
{
    selectClass(QStringLiteral("2.B"));
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Stari"), QStringLiteral("Učenik"),
               QStringLiteral("4.D"), {{QStringLiteral("oib"), QStringLiteral("99999999999")}});
    f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
    // The same code in the other half's register shows whether the import keeps to the half it was
    // given.
    f.addPupil(cov2, QStringLiteral("2001"), QStringLiteral("Drugo"), QStringLiteral("Polugodište"));
    const QString file = writeExport(f, QStringLiteral("razred.csv"), classList());
    f.ui().answer(file);

    registry::importClass(f.app(), app::Half::First);

    store::Table& reg = f.table(cov1);
    // Two pupils at the start, less the one without a code, plus 2001, 2002 and 2003, make 4; code
    // 1 is already there and the row with the empty code is skipped.
    EXPECT_EQ(reg.count(), 4);  // the pupil without a code is gone, three are new
    const store::Row sime = pupil(f, cov1, QStringLiteral("2001"));
    EXPECT_EQ(text(sime, "imecov"), QStringLiteral("Šime"));
    EXPECT_EQ(text(sime, "prezcov"), QStringLiteral("Horvat"));
    EXPECT_EQ(text(sime, "razred"), QStringLiteral("2.B"));
    EXPECT_EQ(text(sime, "oib"), QStringLiteral("11111111111"));
    EXPECT_EQ(sime.date(QStringLiteral("datrod")), QDate(2008, 5, 14));
    // The file has a small m here, so the letter's case does not matter; m gives 1 and Ž gives 2.
    EXPECT_EQ(sime.integer(QStringLiteral("spol")), 1);
    EXPECT_TRUE(sime.flag(QStringLiteral("statuscov")));
    EXPECT_FALSE(sime.flag(QStringLiteral("selekt")));
    // The father's surname is the pupil's own and is left out, while the mother's differs and is
    // written.
    EXPECT_EQ(text(sime, "roditelj"), QStringLiteral("Ivan i Marija Kovač"));
    EXPECT_TRUE(text(sime, "a1").isEmpty());

    const store::Row ana = pupil(f, cov1, QStringLiteral("2002"));
    EXPECT_EQ(text(ana, "prezcov"), QStringLiteral("Perić; Kos"));
    EXPECT_TRUE(ana.date(QStringLiteral("datrod")).isNull());  // 2023-02-30 is no date
    EXPECT_EQ(ana.integer(QStringLiteral("spol")), 2);
    // The pupil's whole surname is "Perić; Kos", so the father's Perić differs from it and is
    // written.
    EXPECT_EQ(text(ana, "roditelj"), QStringLiteral("Marko Perić"));

    const store::Row ciro = pupil(f, cov1, QStringLiteral("2003"));
    EXPECT_EQ(text(ciro, "imecov"), QStringLiteral("Ćiro"));
    EXPECT_EQ(text(ciro, "prezcov"), QStringLiteral("Babić"));
    EXPECT_EQ(text(ciro, "roditelj"), QStringLiteral("Ana"));

    // The pupil with code 1 was in the register: not even its class changed.
    const store::Row old = pupil(f, cov1, QStringLiteral("1"));
    EXPECT_EQ(text(old, "imecov"), QStringLiteral("Stari"));
    EXPECT_EQ(text(old, "razred"), QStringLiteral("4.D"));
    EXPECT_EQ(text(old, "oib"), QStringLiteral("99999999999"));
    // The other register is not touched.
    EXPECT_EQ(f.table(cov2).count(), 1);
    EXPECT_EQ(text(pupil(f, cov2, QStringLiteral("2001")), "imecov"), QStringLiteral("Drugo"));

    const app::Asked* chooser = f.ui().last(QStringLiteral("openFile"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title, QStringLiteral("import iz CSV"));
    // The recorded text joins the chooser's parts with bars, the starting folder first.
    EXPECT_TRUE(chooser->text.startsWith(f.app().lcmydoc + QLatin1Char('|')));
    EXPECT_TRUE(chooser->text.endsWith(QStringLiteral("|CSV datoteka:|Otvori")))
        << chooser->text.toStdString();
    const app::Asked* done = f.ui().last(QStringLiteral("message"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text, QStringLiteral("Import završen."));
    EXPECT_EQ(done->title, QString());
    EXPECT_EQ(done->icon, app::Icon::Exclamation);
    EXPECT_EQ(done->timeoutMs, 1500);

    // The folder is kept, with its separator, and reaches the settings file at once.
    const QString folder = QDir::toNativeSeparators(f.dir()) + QDir::separator();
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korpathimport")), folder);
    // Starting again reads the settings from disk, so a folder held only in memory would be gone.
    f.restart();
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korpathimport")), folder);
    EXPECT_EQ(f.table(cov1).count(), 4);

    // The next import starts in that folder.
    f.ui().answer(QString());
    // The folder is one setting for both halves, so an import into the second starts where the
    // first one ended.
    registry::importClass(f.app(), app::Half::Second);
    EXPECT_TRUE(f.ui().last(QStringLiteral("openFile"))->text.startsWith(folder + QLatin1Char('|')));
}

TEST_F(ClassImportTest, WithoutAClassRowTheNewPupilsHaveNoClass)
{
    ASSERT_EQ(classes().count(), 0);
    f.ui().answer(writeExport(f, QStringLiteral("r.csv"), classList()));
    registry::importClass(f.app(), app::Half::Second);
    // Here code 1 is new as well, so four of the five rows are added and only the one with the
    // empty code is skipped.
    EXPECT_EQ(f.table(cov2).count(), 4);
    EXPECT_TRUE(text(pupil(f, cov2, QStringLiteral("2001")), "razred").isEmpty());
}

TEST_F(ClassImportTest, CancelledOrUnreadableFileChangesNothingButThePupilsWithoutCode)
{
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ostaje"), QStringLiteral("Tu"));
    f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
    f.ui().answer(QString());  // cancelled
    registry::importClass(f.app(), app::Half::First);
    // The pupil without a code goes before a file is chosen, so cancelling does not bring it back.
    EXPECT_EQ(f.table(cov1).count(), 1);
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korpathimport")), QString());
    // The deleted pupil got the day of its deletion.
    EXPECT_EQ(f.table(cov1).row(2).date(QStringLiteral("datdel")), f.app().today());
    EXPECT_TRUE(f.ui().messages().isEmpty());

    // The path names a file that was not written, so the chooser is answered but the reading
    // fails.
    f.ui().answer(f.path(QStringLiteral("nema.csv")));
    registry::importClass(f.app(), app::Half::First);
    EXPECT_EQ(f.table(cov1).count(), 1);
    const app::Asked* refused = f.ui().last(QStringLiteral("message"));
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("ne postoji"))) << refused->text.toStdString();
    EXPECT_EQ(refused->icon, app::Icon::Stop);
    EXPECT_FALSE(f.ui().messages().contains(QStringLiteral("Import završen.")));
}

TEST_F(ClassImportTest, AWriteThatFailsHalfwayLeavesTheRegisterAsBefore)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Stari"), QStringLiteral("Učenik"));
    // The third new pupil cannot be written, as on a full disk.
    f.app().store.exec("CREATE TRIGGER puni BEFORE INSERT ON cov1 WHEN NEW.scov = '2003' "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    f.ui().answer(writeExport(f, QStringLiteral("r.csv"), classList()));
    // step() turns the failure into a message, where a direct call would let it out into the test.
    f.app().step(QStringLiteral("test."), [&] { registry::importClass(f.app(), app::Half::First); });
    EXPECT_TRUE(f.ui().last(QStringLiteral("message"))->text.contains(QStringLiteral("disk is full")));
    EXPECT_FALSE(f.ui().messages().contains(QStringLiteral("Import završen.")));
    EXPECT_EQ(f.table(cov1).count(), 1);
    // The count before this is what the program holds in memory; after the restart it comes from
    // the file on disk, and the two must agree.
    f.restart();
    EXPECT_EQ(f.table(cov1).count(), 1);
    EXPECT_EQ(f.table(cov1).countAll(), 1);
}

// A file that is no class list is refused with that said, and adds nobody: the sentence alone,
// without the trace of the error handler.
TEST_F(ClassImportTest, AFileThatIsNoClassListIsRefusedAndAddsNobody)
{
    // The grouped report is recognised and named as such, the letter and the two-column lines get
    // the general refusal, and a right heading without pupils gets a third sentence.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"the grouped report",
         cp1250(QStringLiteral("Popis učenika\r\nGroup1,Razred\r\n2001,1,a,,Ivo,Kos,,1\r\n")),
         "je zbirni izvještaj e-matice, a ne popis učenika razreda"},
        {"a letter", cp1250(QStringLiteral("Poštovani,\r\nšaljemo popis.\r\n")),
         "nije popis učenika razreda"},
        {"lines of another shape", cp1250(QStringLiteral("2001;Kos\r\n2002;Horvat\r\n")),
         "nije popis učenika razreda"},
        {"the heading alone", cp1250(QStringLiteral("sifra;OIB;prezime;ime;datum rodjenja;spol\r\n")),
         "nema nijednog retka s učenikom"},
    };
    // With a class chosen, a refusal can only come from the file.
    selectClass(QStringLiteral("1.A"));
    for (const auto& c : cases) {
        f.ui().clear();
        f.ui().answer(writeExport(f, QStringLiteral("x.csv"), c.bytes));
        f.app().step(QStringLiteral("POSTAVKE.razredi.import."),
                     [&] { registry::importClass(f.app(), app::Half::First); });
        EXPECT_EQ(f.table(cov1).count(), 0) << c.what;
        const QStringList said = f.ui().messages();
        // More than one message would mean that something was said besides the refusal.
        ASSERT_EQ(said.size(), 1) << c.what << ": " << said.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(said.first().contains(QString::fromUtf8(c.says)))
            << c.what << ": " << said.first().toStdString();
        EXPECT_TRUE(said.first().endsWith(QStringLiteral("Ništa nije dodano."))) << c.what;
        // "Filter:" belongs to the error handler's trace, which must not follow a refusal the user
        // can understand.
        EXPECT_FALSE(said.first().contains(QStringLiteral("Filter:"))) << c.what;
    }
}

TEST(ClassImportParents, EachFormOfTheParentsText)
{
    // The pupil's surname is Horvat throughout, and a parent's surname is written only when it
    // differs: Ivan Kos and Ana Horvat give "Ivan Kos i Ana". A father with a surname but no first
    // name is left out altogether. In the last row the YUSCII signs are turned into letters first,
    // so ~a~i} becomes čačić.
    const struct {
        const char* fatherFirst;
        const char* fatherSurname;
        const char* motherFirst;
        const char* motherSurname;
        const char* expected;
    } cases[] = {
        {"Ivan", "Horvat", "Ana", "Horvat", "Ivan i Ana"},
        {"Ivan", "Kos", "Ana", "Horvat", "Ivan Kos i Ana"},
        {"Ivan", "Horvat", "Ana", "Kos", "Ivan i Ana Kos"},
        {"Ivan", "Horvat", "", "", "Ivan"},  // an empty mother's surname differs: a blank, trimmed
        {"", "", "Ana", "Horvat", "Ana"},    // only the mother: her first name alone
        {"", "", "Ana", "Kos", "Ana Kos"},
        {"", "Horvat", "Ana", "Kos", "Ana Kos"},
        {"", "", "", "", ""},
        {"[ime", "Horvat", "Kata", "~a~i}", "Šime i Kata čačić"},
    };
    for (const auto& c : cases) {
        // Only the five columns that the parents' text is made from are filled; the others stay
        // empty.
        registry::ClassFileRow row;
        row.columns[registry::prezime] = QStringLiteral("Horvat");
        row.columns[registry::otac1] = QString::fromUtf8(c.fatherFirst);
        row.columns[registry::otac2] = QString::fromUtf8(c.fatherSurname);
        row.columns[registry::majka1] = QString::fromUtf8(c.motherFirst);
        row.columns[registry::majka2] = QString::fromUtf8(c.motherSurname);
        EXPECT_EQ(registry::classFileParents(row), QString::fromUtf8(c.expected))
            << c.fatherFirst << "|" << c.fatherSurname << "|" << c.motherFirst << "|" << c.motherSurname;
    }
}

}  // namespace
