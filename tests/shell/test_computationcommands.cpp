// The computation's commands run as an administrator runs them: the veskora program on a working
// folder, its exit code, what it prints and what it writes.

#include <gtest/gtest.h>

#include "filesizelimit.h"
#include "runveskora.h"
#include "smallworkbook.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

using testing_support::readFile;
using testing_support::TestFolder;

namespace {

using Outcome = testing_support::ProgramOutcome;

// With fileSizeLimit, the program meets a disk that is full past that many bytes of a file.
Outcome veskora(const QStringList& arguments, const QString& workdir, qint64 fileSizeLimit = 0)
{
    testing_support::RunOptions options;
    options.workdir = workdir;
    options.fileSizeLimit = fileSizeLimit;
    return testing_support::runVeskora(arguments, options);
}

struct Commands : ::testing::Test {
    Commands() = default;
    explicit Commands(const QString& folderTemplate) : f(false, folderTemplate) {}
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Babić"), QStringLiteral("1.A"),
                   {{QStringLiteral("oib"), QStringLiteral("01234567890")}});
        f.table(QStringLiteral("promet"))
            .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                     {QStringLiteral("scov"), QStringLiteral("1")},
                     {QStringLiteral("dana1"), 10},
                     {QStringLiteral("dana2"), 7}});
    }
    QString native(const QString& file) const { return QDir::toNativeSeparators(f.path(file)); }
};

// The same school where the disk can be made full (the place comes first, so it is there before
// the folder and after it).
struct CommandsOnAFullDisk : testing_support::FullDiskPlace, Commands {
    CommandsOnAFullDisk() : Commands(folderTemplate()) {}
};

TEST_F(Commands, ReportAndBothPeriodsPrintThePathTheyWrote)
{
    const struct {
        QStringList arguments;
        QString file;
        QByteArray holds;
    } cases[] = {
        {{QStringLiteral("report")}, QStringLiteral("ispis.html"), "<td align=right><b>1.902,08</b></td>"},
        {{QStringLiteral("period"), QStringLiteral("0108")},
         QStringLiteral("0108/ispisplace.html"),
         "<td align=right>17</td>"},
        {{QStringLiteral("period"), QStringLiteral("0912")},
         QStringLiteral("0912/ispisplace.html"),
         "<td align=right><b>0</b></td>"},
    };
    for (const auto& c : cases) {
        const Outcome r = veskora(c.arguments, f.dir());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, native(c.file) + QLatin1Char('\n'));
        const QByteArray page = readFile(f.path(c.file));
        EXPECT_TRUE(page.startsWith("\r\n<HTML>\r\n<HEAD>")) << c.file.toStdString();
        EXPECT_TRUE(page.contains(c.holds)) << c.file.toStdString();
    }
    // --workdir from another folder gives the same page.
    QFile::remove(f.path(QStringLiteral("ispis.html")));
    const Outcome r =
        veskora({QStringLiteral("report"), QStringLiteral("--workdir"), f.dir()}, QDir::tempPath());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(f.path(QStringLiteral("ispis.html"))));
}

TEST_F(Commands, WorkbookIsFilledInPlace)
{
    const QString path = f.path(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    ASSERT_TRUE(testing_support::writeSmallWorkbook(path));
    const Outcome r = veskora({QStringLiteral("workbook"), path}, f.dir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QDir::toNativeSeparators(path) + QLatin1Char('\n'));
    const QByteArray sheet = testing_support::firstSheet(path);
    EXPECT_TRUE(sheet.contains(R"(<c r="B13" t="inlineStr"><is><t>01234567890</t></is></c>)"))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<c r="G13"><v>1902.08</v></c>)"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B14" t="inlineStr"><is><t>staro</t></is></c>)"))
        << "the earlier run's row stays";
}

TEST_F(Commands, FailuresExitNonZeroWithAPlainMessage)
{
    QFile notAWorkbook(f.path(QStringLiteral("obrazac.xlsx")));
    ASSERT_TRUE(notAWorkbook.open(QIODevice::WriteOnly));
    notAWorkbook.write("nije obrazac");
    notAWorkbook.close();
    const QString missingFolder = f.path(QStringLiteral("nema"));
    const struct {
        QStringList arguments;
        int code;
        QString says;
    } cases[] = {
        {{QStringLiteral("period"), QStringLiteral("0109")}, 2, QStringLiteral("veskora period 0108|0912")},
        {{QStringLiteral("period")}, 2, QStringLiteral("veskora period 0108|0912")},
        {{QStringLiteral("report"), QStringLiteral("x")}, 2, QStringLiteral("veskora report")},
        {{QStringLiteral("workbook")}, 2, QStringLiteral("veskora workbook")},
        {{QStringLiteral("workbook"), f.path(QStringLiteral("obrazac.xlsx"))},
         1,
         QStringLiteral("obrazac.xlsx")},
        {{QStringLiteral("report"), QStringLiteral("--workdir"), missingFolder},
         1,
         QStringLiteral("ne postoji")},
        {{QStringLiteral("report"), QStringLiteral("--workdir"), QDir::tempPath()},
         1,
         QStringLiteral("veskora.db")},
    };
    for (const auto& c : cases) {
        const Outcome r = veskora(c.arguments, f.dir());
        EXPECT_EQ(r.code, c.code) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("veskora: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(readFile(notAWorkbook.fileName()), QByteArray("nije obrazac"));
}

// A disk that is full when the page or the workbook is written (past 40 KB of a file: the
// database's own files fit): the command fails with the cause, and the file of the last run stays.
TEST_F(CommandsOnAFullDisk, FailAndKeepTheOldFile)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    {
        store::Transaction tx(f.app().store);
        for (int n = 2; n <= 300; ++n) {
            const QString code = QString::number(n);
            f.addPupil(QStringLiteral("cov1"), code, QStringLiteral("Ivana"),
                       QStringLiteral("Horvat-Kovačević"));
            f.table(QStringLiteral("promet"))
                .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                         {QStringLiteral("scov"), code},
                         {QStringLiteral("dana1"), 3}});
        }
        tx.commit();
    }
    const QString workbook = f.path(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    ASSERT_TRUE(testing_support::writeSmallWorkbook(workbook));
    {
        // A picture of 48 KB that does not compress makes the filled workbook larger than the limit.
        QByteArray picture(48 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(workbook).constData(), 0, &code);
        ASSERT_NE(zip, nullptr);
        zip_source_t* source = zip_source_buffer(zip, picture.constData(), zip_uint64_t(picture.size()), 0);
        ASSERT_GE(zip_file_add(zip, "xl/media/image1.png", source, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    QDir().mkpath(f.path(QStringLiteral("0108")));
    QFile page(f.path(QStringLiteral("0108/ispisplace.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("\r\n<HTML>the page of the last run</HTML>");
    page.close();

    const struct {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{QStringLiteral("period"), QStringLiteral("0108")}, f.path(QStringLiteral("0108/ispisplace.html"))},
        {{QStringLiteral("workbook"), workbook}, workbook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const QByteArray before = readFile(c.file);
        const Outcome r = veskora(c.arguments, f.dir(), 40 * 1024);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.file))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("disk je pun"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(readFile(c.file), before);

        const Outcome again = veskora(c.arguments, f.dir());  // with space again it works
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        EXPECT_NE(readFile(c.file), before);
    }
}

// A disk so full that the database cannot even be read: a command that only reads says that
// nothing changed (never that a change was not saved), once, without the trace, and fails.
TEST_F(CommandsOnAFullDisk, ACommandThatOnlyReadsSaysNothingChanged)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    f.restart();  // the journal of this connection is folded back into the file
    f.app().store.close();
#ifdef _WIN32
    const qint64 fullToTheLastBlock = 1;  // a drive's blocks: none free
#else
    const qint64 fullToTheLastBlock = 4096;
#endif
    for (const char* command : {"report", "registration"}) {
        QStringList arguments{QString::fromLatin1(command)};
        if (arguments.first() == QLatin1String("registration"))
            arguments << QStringLiteral("cov1") << QStringLiteral("list");
        const Outcome r = veskora(arguments, f.dir(), fullToTheLastBlock);
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Disk je pun"))) << command << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Ništa nije promijenjeno"))) << command;
        EXPECT_FALSE(r.err.contains(QStringLiteral("nije spremljena")))
            << command << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Filter:"))) << command << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << command << ": " << r.out.toStdString();
    }
}

// An init that the disk stops halfway leaves nothing of its own behind, so the next init works; a
// folder that holds someone's files is no place for a school and is left as it was.
TEST(Init, AFailedInitRemovesWhatItMadeAndASecondOneWorks)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    const testing_support::FullDiskPlace disk;
    QTemporaryDir dir(disk.folderTemplate());
    const QString fresh = dir.filePath(QStringLiteral("nova"));
    const Outcome r = veskora({QStringLiteral("init"), fresh}, dir.path(), 40 * 1024);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "the folder it made is gone";
    const Outcome again = veskora({QStringLiteral("init"), fresh}, dir.path());
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/veskora.db")));
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/listfile.txt")));

    const QString used = dir.filePath(QStringLiteral("postojeca"));
    QDir().mkpath(used);
    QFile notes(used + QStringLiteral("/biljeske.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("ostaje");
    notes.close();
    const Outcome refused = veskora({QStringLiteral("init"), used}, dir.path());
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("već ima drugih datoteka (biljeske.txt)")))
        << refused.err.toStdString();
    EXPECT_EQ(QDir(used).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("biljeske.txt")});
    EXPECT_EQ(readFile(used + QStringLiteral("/biljeske.txt")), QByteArray("ostaje"));
}

}  // namespace
