// The backup commands as an administrator runs them: veskora on a working folder with its own
// home folder and configuration, its exit code, what it prints, what it writes, and that no
// password shows anywhere in the clear.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "runveskora.h"
#include "testfolder.h"

#include "archive/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace backup_testing;
using testing_support::TestFolder;

namespace {

const QString account = QStringLiteral("backup@skola.example");
// The three passwords differ from one another, so each can be searched for on its own in output,
// files and archive listings.
const QString mailPassword = QStringLiteral("Mail-Tajna-42");
const QString zipPassword = QStringLiteral("Zip-Tajna-7");
const QString ftpPassword = QStringLiteral("Ftp-Tajna-3");

using Outcome = testing_support::ProgramOutcome;

// Members are built in the order declared, and the order matters: the mail server takes the
// authority, and the configuration takes the server's port and the authority's certificates file.
// Moving conf above either would read a member that does not exist yet.
struct Commands : ::testing::Test {
    TestAuthority authority;
    MailServer mail{authority, account, mailPassword};
    TestConfiguration conf{
        {{QStringLiteral("korsmtpserverazp"), QStringLiteral("127.0.0.1:%1").arg(mail.port())},
         {QStringLiteral("korsmtpimeazp"), account},
         {QStringLiteral("korsmtppwdazp"), mailPassword},
         {QStringLiteral("korzippwdazp"), zipPassword},
         {QStringLiteral("cafile"), authority.caFile()}}};
    TestFolder f;
    QTemporaryDir home;

    void SetUp() override
    {
        f.start();
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Babić"));
        // The archive's name comes from this one: Š, Č and the space are dropped, so "Škola
        // Čakovec" gives "kolaakovec", the start the mail test looks for.
        f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola Čakovec"));
    }
    // Saves the settings of the test's App and runs veskora on the folder.
    Outcome veskora(const QStringList& arguments)
    {
        // The program runs as a process of its own, so a set() on the test's App reaches it only
        // through this file. Saving before each run lets one test change settings between runs.
        f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
        testing_support::RunOptions options;
        options.workdir = f.dir();
        // Without DISPLAY there is no X screen to open, so the commands have to work on a bare
        // server session.
        options.unset = {QStringLiteral("DISPLAY")};
        // The home folder belongs to the fixture, so all runs within one test share it and what
        // they leave there can be checked afterwards.
        testing_support::giveHome(options.environment, home.path());
        options.timeoutMs = 90000;
        return testing_support::runVeskora(arguments, options);
    }
    // No password in the clear in any file of the folders, in what was printed, or in an archive's
    // names and listing.
    void expectNoPasswordInTheClear(const Outcome& r, const QStringList& folders)
    {
        for (const QString& secret : {mailPassword, zipPassword, ftpPassword}) {
            EXPECT_FALSE(r.out.contains(secret)) << r.out.toStdString();
            EXPECT_FALSE(r.err.contains(secret)) << r.err.toStdString();
            for (const QString& folder : folders) {
                // Collects the names of the files that hold the secret, so a failure prints which
                // ones they are.
                const QStringList holding = filesHolding(folder, secret);
                EXPECT_TRUE(holding.isEmpty()) << holding.join(QLatin1Char(' ')).toStdString();
            }
            // Archives are looked for in the working folder only, whatever folders the caller
            // passed; a copy on a stick or in a target folder is covered by the plain file search
            // if its folder is passed.
            for (const QString& zip : QDir(f.dir()).entryList({QStringLiteral("*.zip")})) {
                QString listing;
                // The -slt switch lists the technical details of each entry, so a password left in
                // an entry's name or comment would show here.
                sevenZip({QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-p") + zipPassword,
                          f.path(zip)},
                         &listing);
                EXPECT_FALSE(listing.contains(secret));
                EXPECT_FALSE(zip.contains(secret));
            }
        }
    }
};

TEST_F(Commands, BackupMailSendsTheExitArchiveAndPrintsItsPath)
{
    const Outcome r = veskora({QStringLiteral("backup"), QStringLiteral("--mail")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString archive = f.path(QStringLiteral("kolaakovec_vsk_"));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Standard output holds exactly two lines, the archive's path and the result, so a script can
    // read them; the message for people goes to standard error. The assertion guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(archive)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(".zip")));
    EXPECT_EQ(lines[1], QStringLiteral("uspjelo"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Poslano.")));
    // Has to stop the test on failure, because front() below needs a mail to be there.
    ASSERT_EQ(mail.mails().size(), 1u);
    // Takes the path from the printed line, so this also proves that the output names a real
    // archive which opens with the configured password.
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-p") + zipPassword, lines[0]}), 0);
    expectNoPasswordInTheClear(r, {f.dir(), home.path()});
    EXPECT_FALSE(mail.mails().front().content.contains(mailPassword.toUtf8()));
}

TEST_F(Commands, BackupCopiesToTheFolderOrUploadsAndFailsWithExitOne)
{
    FtpServer ftp(QStringLiteral("skola"), ftpPassword);
    QTemporaryDir target;
    app::Settings& s = f.app().settings;
    // Value 1 of korazpgroup selects the copy to the folder in korputazp, value 2 further down the
    // upload to the FTP server. The command line stays the same; the settings alone decide.
    s.set(QStringLiteral("korazpgroup"), 1);
    s.set(QStringLiteral("korputazp"), target.path());
    Outcome r = veskora({QStringLiteral("backup")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList copied = QDir(target.path()).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(copied.size(), 1);
    // The copy keeps the archive's file name, but the printed path is the one in the working
    // folder, not the one in the target.
    EXPECT_TRUE(r.out.startsWith(f.path(copied.first()) + QLatin1Char('\n'))) << r.out.toStdString();
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-p") + zipPassword,
                        QDir(target.path()).filePath(copied.first())}),
              0);

    s.set(QStringLiteral("korazpgroup"), 2);
    s.set(QStringLiteral("korftpserverazp"), QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.port()));
    s.set(QStringLiteral("korftpimeazp"), QStringLiteral("skola"));
    s.set(QStringLiteral("korftppwdazp"), ftpPassword);
    r = veskora({QStringLiteral("backup")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The server's root starts without archives, so a count of one shows that this run uploaded
    // once and that the earlier folder copy sent nothing here.
    EXPECT_EQ(QDir(ftp.root()).entryList({QStringLiteral("*.zip")}).size(), 1);
    expectNoPasswordInTheClear(r, {f.dir(), home.path()});

    // Only the password changes, so the failure that follows comes from the refused login and not
    // from the address or the user.
    s.set(QStringLiteral("korftppwdazp"), QStringLiteral("kriva"));
    r = veskora({QStringLiteral("backup")});
    EXPECT_EQ(r.code, 1);
    // Compares the end of the output only, which leaves open what is printed before the result.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("nije uspjelo\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("nije poslana"))) << r.err.toStdString();
}

TEST_F(Commands, StickCopyAndLoadAndWrongUse)
{
    QTemporaryDir stick;
    Outcome r = veskora({QStringLiteral("stick"), QStringLiteral("copy"), stick.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The working folder is not below this home folder: the stick holds it at its whole path.
    const QString copy = stick.path() + QDir::cleanPath(f.dir());
    // For example, a working folder /tmp/a/skola and a stick at /tmp/b give /tmp/b/tmp/a/skola.
    // The check opens the copied database itself, so a file that is merely present would not pass.
    EXPECT_EQ(integrityOf(QDir(copy).filePath(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
    // NoDotAndDotDot keeps "." and ".." out of the count, which would otherwise be four.
    EXPECT_EQ(QDir(QDir(home.path()).filePath(QStringLiteral("backup")))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              2);

    // Loads what the copy above put on the stick, so the two steps cannot change places.
    r = veskora({QStringLiteral("stick"), QStringLiteral("load"), stick.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("GOTOVO")));
    expectNoPasswordInTheClear(r, {f.dir(), home.path(), stick.path()});

    QTemporaryDir empty;
    r = veskora({QStringLiteral("stick"), QStringLiteral("load"), empty.path()});
    EXPECT_EQ(r.code, 1);  // nothing there to load
    // Exit code 2 stands for wrong use, apart from the 1 of a command that was understood but
    // failed. The three cases are an unknown action, a missing folder and an argument that backup
    // does not know.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("stick"), QStringLiteral("move"), stick.path()},
          QStringList{QStringLiteral("stick"), QStringLiteral("copy")},
          QStringList{QStringLiteral("backup"), QStringLiteral("now")}})
        EXPECT_EQ(veskora(wrong).code, 2) << wrong.join(QLatin1Char(' ')).toStdString();
}

// The configuration's cafile naming a device that never ends (or any huge file) is read with a
// bound: the mail fails with the cause, and the program stays within a small memory limit.
TEST(BoundedReads, CertificatesFileThatNeverEndsFailsTheMailWithoutGrowing)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "the endless file is a POSIX device (/dev/zero) and the memory limit a POSIX shell's ulimit";
#endif
    // No mail server runs in this test. The checks at the end want the certificates file named as
    // the cause, so an error from the connection alone would not pass.
    TestConfiguration conf{
        {{QStringLiteral("korsmtpserverazp"), QStringLiteral("127.0.0.1:%1").arg(closedPort())},
         {QStringLiteral("korsmtpimeazp"), account},
         {QStringLiteral("korsmtppwdazp"), mailPassword},
         {QStringLiteral("korzippwdazp"), zipPassword},
         {QStringLiteral("cafile"), QStringLiteral("/dev/zero")}}};
    TestFolder f;
    f.start();
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    testing_support::giveHome(env, home.path());
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(f.dir());
#if defined(__SANITIZE_ADDRESS__)
    const QString limit;  // the sanitizer reserves its shadow memory beyond any small limit
#else
    // The shell counts ulimit -v in units of 1024 bytes, so 1500000 is 1,536,000,000 bytes. The &&
    // keeps the program from starting at all if the limit cannot be set.
    const QString limit = QStringLiteral("ulimit -v 1500000 && ");  // 1.5 GB of address space
#endif
    // The first argument after the script becomes $0 and the rest "$@", so the binary's path and
    // its arguments need no quoting of their own. With exec the program replaces the shell, and
    // the exit status read below is its own.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), limit + QStringLiteral("exec \"$0\" \"$@\""),
             QStringLiteral(VESKORA_BINARY), QStringLiteral("backup"), QStringLiteral("--mail")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A process ended by a signal, as after a failed allocation that aborts, is not a NormalExit;
    // checking this first keeps a crash apart from the orderly exit code 1.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("/dev/zero"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("datoteka je veća od 16 MB"))) << err.toStdString();
}

}  // namespace
