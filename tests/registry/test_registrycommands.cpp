// The registry imports run as an administrator runs them: the veskora program on a working
// folder, what it prints and its exit code; and a comparison killed halfway leaves the register as
// it was.
#include <gtest/gtest.h>

#include "killhalfway.h"
#include "registryfixture.h"
#include "runveskora.h"

#include "app/app.h"
#include "registry/registryimport.h"
#include "shell/consoleinteraction.h"

#include <QMap>
#include <QThread>

#include <future>
#include <utility>

namespace {

using registry_test::cp1250;
using registry_test::pupil;
using registry_test::writeExport;
using testing_support::TestFolder;

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

using Outcome = testing_support::ProgramOutcome;

// The files are named without a folder in the arguments, and the program runs with the test folder
// as its working folder, so "razred.csv" means the file that writeExport() put there.
Outcome veskora(const QStringList& arguments, const QString& workdir)
{
    testing_support::RunOptions options;
    options.workdir = workdir;
    return testing_support::runVeskora(arguments, options);
}

TEST(RegistryCommands, ImportClassAndCompareReportWhatTheyDid)
{
    TestFolder f;
    f.start();
    f.addPupil(cov2, QStringLiteral("601"), QStringLiteral("Već"), QStringLiteral("Upisan"),
               QStringLiteral("2.A"));
    writeExport(f, QStringLiteral("razred.csv"),
                cp1250(QStringLiteral(
                    "sifra;OIB;prezime;ime\r\n601;1;Kos;Ivo\r\n602;2;Kos;Eva\r\n603;3;Kos;Ana\r\n")));
    writeExport(
        f, QStringLiteral("e-matica.csv"),
        cp1250(QStringLiteral("Group1\r\n602,3,b,,Eva,Kos\r\n602,3,b,,Eva,Kos\r\n700,3,b,,Novi,Kos\r\n")));
    f.restart();
    const int before = f.table(cov2).count();

    Outcome r = veskora({QStringLiteral("import-class"), cov2, QStringLiteral("razred.csv"),
                         QStringLiteral("--class"), QStringLiteral("3.B")},
                        f.dir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The file has four lines: 602 and 603 are new, while the heading and 601, which the register
    // already holds, count as skipped, so 2 + 0 + 2 = 4.
    EXPECT_EQ(r.out, QStringLiteral("dodano učenika: 2, promijenjeno učenika: 0, preskočeno redaka: 2\n"));

    r = veskora({QStringLiteral("compare"), cov2, QStringLiteral("e-matica.csv")}, f.dir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // 602 stands twice in the report: it counts once as changed, from 3.B to 3.b, and once as
    // skipped together with the heading. With 700 as the new pupil that makes 1, 1 and 2.
    EXPECT_EQ(r.out, QStringLiteral("dodano učenika: 1, promijenjeno učenika: 1, preskočeno redaka: 2\n"))
        << r.out.toStdString();

    f.restart();
    // 602 and 603 came with the class import and 700 with the comparison; 601 was already in the
    // count taken before.
    EXPECT_EQ(f.table(cov2).count(), before + 3);
    EXPECT_EQ(pupil(f, cov2, QStringLiteral("603")).text(QStringLiteral("razred")), QStringLiteral("3.B"));
    EXPECT_EQ(pupil(f, cov2, QStringLiteral("602")).text(QStringLiteral("razred")), QStringLiteral("3.b"));
    EXPECT_EQ(pupil(f, cov2, QStringLiteral("601")).text(QStringLiteral("imecov")), QStringLiteral("Već"));
}

TEST(RegistryCommands, WrongUseAndUnreadableFilesFailWithoutAChange)
{
    TestFolder f;
    f.start();
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Kos"));
    f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
    // Three files that can be read but do not suit the command: a report with its Group1 heading,
    // a class list with a heading and no pupils, and a report whose only row has empty fields.
    writeExport(f, QStringLiteral("zbirni.csv"),
                cp1250(QStringLiteral("Izvještaj\r\nGroup1\r\n602,3,b,,Eva,Kos\r\n")));
    writeExport(f, QStringLiteral("zaglavlje.csv"), cp1250(QStringLiteral("sifra;OIB;prezime;ime\r\n")));
    writeExport(f, QStringLiteral("prazni.csv"),
                cp1250(QStringLiteral("Izvještaj\r\nGroup1,Razred\r\n,,\r\n")));
    f.restart();
    // Code 2 goes with wrong arguments and comes before any look at the file: cov3 with x.csv ends
    // with 2 although x.csv does not exist either. Code 1 goes with a proper command whose file is
    // missing, is a folder or has the wrong content.
    const struct {
        QStringList arguments;
        int code;
        const char* says;
    } cases[] = {
        {{QStringLiteral("import-class"), QStringLiteral("cov3"), QStringLiteral("x.csv")}, 2, "upotreba"},
        {{QStringLiteral("compare"), cov1}, 2, "upotreba"},
        {{QStringLiteral("import-class"), cov1, QStringLiteral("nema.csv")}, 1, "ne postoji"},
        {{QStringLiteral("compare"), cov1, QStringLiteral("nema.csv")}, 1, "ne postoji"},
        {{QStringLiteral("compare"), cov1, QStringLiteral(".")}, 1, "je mapa"},
        {{QStringLiteral("import-class"), cov1, QStringLiteral("zbirni.csv")},
         1,
         "zbirni izvještaj e-matice"},
        {{QStringLiteral("import-class"), cov1, QStringLiteral("zaglavlje.csv")},
         1,
         "nema nijednog retka s učenikom"},
        {{QStringLiteral("compare"), cov1, QStringLiteral("zaglavlje.csv")},
         1,
         "nije zbirni izvještaj e-matice"},
        {{QStringLiteral("compare"), cov1, QStringLiteral("prazni.csv")},
         1,
         "nema nijednog retka s učenikom"},
    };
    for (const auto& c : cases) {
        const Outcome r = veskora(c.arguments, f.dir());
        EXPECT_EQ(r.code, c.code) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        // A failed command explains itself on the error output alone, so a script that reads the
        // summary gets nothing to mistake for one.
        EXPECT_TRUE(r.out.isEmpty());
    }
    f.restart();
    EXPECT_EQ(f.table(cov1).count(), 2);  // not even the pupil without a code went
}

// Pupils numbered in the register before the comparison is killed. The report has twice as many
// lines, so half of them match a pupil and half are new.
constexpr int registerSize = 3000;

// Run only as the child of the test below: compares a large file with the register, slowly,
// until killed halfway.
// Two copies of the program running one import at the same moment, many times over: the check for
// a pupil's code and the insert hold one write lock, so the second copy waits, then finds every
// pupil there and adds none; the same for the comparison. The register holds each pupil once.
TEST(RegistryCommands, TwoRunsOfOneImportAtOnceAddEachPupilOnce)
{
    TestFolder f;
    f.start();
    const int rounds = 20, perFile = 30;
    // std::launch::async puts each run on its own thread; with the default policy the second could
    // be deferred until get() and the two would run one after the other. Capturing by reference is
    // fine because both results are collected before the lambda returns.
    const auto together = [&](const QStringList& arguments) {
        auto first = std::async(std::launch::async, [&] { return veskora(arguments, f.dir()); });
        auto second = std::async(std::launch::async, [&] { return veskora(arguments, f.dir()); });
        return std::pair{first.get(), second.get()};
    };
    // Takes the text before the first comma and then its last word: "dodano učenika: 30, ..."
    // gives "30" and so 30. Output without a number gives 0.
    const auto added = [](const Outcome& r) {
        const QString said = r.out.section(QLatin1Char(','), 0, 0);  // "dodano učenika: N"
        return said.section(QLatin1Char(' '), -1).toInt();
    };
    for (int round = 0; round < rounds; ++round) {
        QString classList = QStringLiteral("sifra;OIB;prezime;ime\r\n");
        QString report = QStringLiteral("Group1,Razred\r\n");
        for (int i = 0; i < perFile; ++i) {
            // Codes of different rounds and of the two files do not overlap: round 2 has 2001 to
            // 2030 in the class list and 2500 to 2529 in the report. Each round therefore starts
            // with pupils the register has not seen.
            classList += QStringLiteral("%1;;Kos;Ivo\r\n").arg(round * 1000 + i + 1);
            report += QStringLiteral("%1,2,a,,Eva,Novak\r\n").arg(round * 1000 + 500 + i);
        }
        writeExport(f, QStringLiteral("razred.csv"), cp1250(classList));
        writeExport(f, QStringLiteral("e-matica.csv"), cp1250(report));

        const auto [a, b] = together({QStringLiteral("import-class"), cov1, QStringLiteral("razred.csv")});
        EXPECT_EQ(a.code, 0) << a.err.toStdString();
        EXPECT_EQ(b.code, 0) << b.err.toStdString();
        // Either copy may get the lock first, so only the sum is fixed. More than 30 would mean a
        // pupil added twice, less than 30 a pupil lost.
        EXPECT_EQ(added(a) + added(b), perFile)
            << "round " << round << ": " << a.out.toStdString() << " / " << b.out.toStdString();

        const auto [c, d] = together({QStringLiteral("compare"), cov1, QStringLiteral("e-matica.csv")});
        EXPECT_EQ(c.code, 0) << c.err.toStdString();
        EXPECT_EQ(d.code, 0) << d.err.toStdString();
        EXPECT_EQ(added(c) + added(d), perFile)
            << "round " << round << ": " << c.out.toStdString() << " / " << d.out.toStdString();
    }

    f.restart();
    store::Table& reg = f.table(cov1);
    reg.clearFilter();
    QMap<QString, int> seen;
    reg.forEach([&](const store::Row& r) { ++seen[r.text(QStringLiteral("scov"))]; });
    // 20 rounds with 30 pupils from each of the two files make 1200 different codes. The loop
    // below then checks that none of them is held by two records.
    EXPECT_EQ(seen.size(), rounds * perFile * 2);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "pupil " << it.key().toStdString();
    QStringList classes;
    f.table(QStringLiteral("razredi")).forEach([&](const store::Row& r) {
        classes << r.text(QStringLiteral("razred"));
    });
    // Each report line names class 2.a, and two copies read it in each of the 20 rounds, yet the
    // class may be listed only once.
    EXPECT_EQ(classes.count(QStringLiteral("2.a")), 1) << classes.join(QLatin1Char(' ')).toStdString();
}

// GoogleTest leaves out a test whose name starts with DISABLED_ unless told otherwise, so an
// ordinary run passes it by. The test below starts it by name, and the folder comes through the
// environment because a test takes no arguments.
TEST(RegistryKill, DISABLED_Child)
{
    const QString dir = qEnvironmentVariable("VESKORA_KILL_DIR");
    ASSERT_FALSE(dir.isEmpty());
    const std::unique_ptr<app::App> a = shell::startWithoutWindows(dir);
    registry::compareFile(*a, app::Half::First, dir + QStringLiteral("/e-matica.csv"),
                          [&](const QString&, int done, int total) {
                              if (done == total / 2) {
                                  // The empty file tells another process that the middle is
                                  // reached. It has to exist before the sleep, which holds the
                                  // comparison inside this callback, with half of its work done
                                  // and the rest still to come.
                                  QFile marker(dir + QStringLiteral("/halfway"));
                                  marker.open(QIODevice::WriteOnly);
                                  marker.close();
                                  QThread::sleep(60);  // the parent kills us here
                              }
                          });
}

TEST(RegistryKill, KilledInTheMiddleOfAComparisonLeavesTheRegisterAsBefore)
{
    TestFolder f;
    f.start();
    {
        // One transaction holds the 3000 numbered pupils, the one without a code and the single
        // class. It is committed and closed before the child starts, because another process
        // cannot see uncommitted records.
        store::Transaction tx(f.app().store);
        for (int i = 1; i <= registerSize; ++i)
            f.addPupil(cov1, QString::number(i), QStringLiteral("Staro"), QStringLiteral("Ime"),
                       QStringLiteral("1.A"));
        f.addPupil(cov1, QString(), QStringLiteral("Bez"), QStringLiteral("Šifre"));
        f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QStringLiteral("1.A")}});
        tx.commit();
    }
    // Every pupil of the register changed, and as many new ones in new classes.
    QString text = QStringLiteral("Group1\r\n");
    for (int i = 1; i <= 2 * registerSize; ++i)
        text += QStringLiteral("%1,%2,a,,Novo,Prezime,,%3\r\n").arg(i).arg(i % 8 + 1).arg(10000000000LL + i);
    writeExport(f, QStringLiteral("e-matica.csv"), cp1250(text));

    // Without a child that was really killed in the middle, the checks below would prove nothing,
    // so the test stops here.
    ASSERT_TRUE(testing_support::killChildHalfway(QStringLiteral("RegistryKill.DISABLED_Child"), f.dir()));

    f.restart();
    store::Table& reg = f.table(cov1);
    EXPECT_EQ(reg.count(), registerSize + 1);
    // The number of records alone would not show pupils already changed before the kill, so the
    // old first name is counted too.
    EXPECT_EQ(reg.count([](const store::Row& r) {
        return r.text(QStringLiteral("imecov")) == QLatin1String("Staro");
    }),
              registerSize);
    EXPECT_EQ(reg.count([](const store::Row& r) { return r.text(QStringLiteral("scov")).isEmpty(); }), 1);
    // Only 1.A is left, so the classes added along with the pupils were undone as well.
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 1);
}

}  // namespace
