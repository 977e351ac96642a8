// What a killed run leaves in the working folder (a file half-written, a staging folder with a
// copy of the database) goes at the next start; the files of a copy still running and every name
// the program does not make stay.

#include <gtest/gtest.h>

#include "runveskora.h"
#include "testfolder.h"

#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

void plant(const QString& path, const QByteArray& bytes = "half-made")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Run only as the child of the test below: another copy of the program, still at work until it
// is killed.
TEST(Leftovers, DISABLED_StillAtWork) { QThread::sleep(120); }

void startCopyAtWork(QProcess& copy)
{
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=Leftovers.DISABLED_StillAtWork")});
    ASSERT_TRUE(copy.waitForStarted());
}

TEST(Leftovers, TheNextStartRemovesWhatAKilledRunLeftAndNothingElse)
{
    testing_support::TestFolder f;
    QProcess killed;
    ASSERT_NO_FATAL_FAILURE(startCopyAtWork(killed));
    const QString dead = platform::temporaryPrefix(killed.processId());
    killed.kill();  // as the task manager or a power cut ends a program at work
    ASSERT_TRUE(killed.waitForFinished());
    QProcess running;
    ASSERT_NO_FATAL_FAILURE(startCopyAtWork(running));
    const QString alive = platform::temporaryPrefix(running.processId());

    QStringList gone{dead + QStringLiteral("0~korisnik.mem"),
                     dead + QStringLiteral("3~OIB_t5.txt"),
                     QStringLiteral("korisnik_.mem.tmp0"),  // the names of earlier versions
                     QStringLiteral("12345678901_t5.txt.tmp0"),
                     QStringLiteral("veskora.db.snapshot"),
                     QStringLiteral("temp/") + dead + QStringLiteral("aBc123/veskora.db"),
                     QStringLiteral("21122026101500/") + dead + QStringLiteral("0~veskora.db")};
    QStringList kept{alive + QStringLiteral("0~boja.mem"),
                     QStringLiteral("temp/") + alive + QStringLiteral("XyZ789/veskora.db"),
                     QStringLiteral("moj.tmp"),
                     QStringLiteral("zapis.tmp123"),
                     QStringLiteral("TEMP1.dbf"),
                     QStringLiteral("temp/biljeske.txt"),
                     QStringLiteral("21122026101500/veskora.db")};
    // Another computer's, in a folder shared over the network: only a day-old one is taken for left.
    const QString otherComputer = QStringLiteral("TEMP~vsk.1-drugoracunalo.");
    kept << otherComputer + QStringLiteral("0~korisnik.mem");
    gone << otherComputer + QStringLiteral("1~korisnik_.mem");
    for (const QString& name : gone + kept)
        plant(f.path(name));
    QFile old(f.path(otherComputer + QStringLiteral("1~korisnik_.mem")));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();

    // The staging folders of earlier versions in the system's temporary folder: only an old one
    // holding nothing but the school's files goes.
    QTemporaryDir systemTemp;
    const auto stage = [&](const QString& folder, const QString& file, int minutesAgo) {
        const QString path = QDir(systemTemp.path()).filePath(folder + QLatin1Char('/') + file);
        plant(path, "a copy of the database");
        QFile staged(path);
        ASSERT_TRUE(staged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(staged.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                       QFileDevice::FileModificationTime));
    };
    stage(QStringLiteral("veskora-AbC123"), QStringLiteral("veskora.db"), 120);
    stage(QStringLiteral("veskora-AbC123"), QStringLiteral("korisnik.mem"), 120);
    stage(QStringLiteral("veskora-XyZ789"), QStringLiteral("veskora.db"), 1);     // a run at work now
    stage(QStringLiteral("veskora-Qwe456"), QStringLiteral("pismo.odt"), 120);    // not the program's
    stage(QStringLiteral("veskora-projekt"), QStringLiteral("veskora.db"), 120);  // not its name

    testing_support::RunOptions options;
    options.workdir = f.dir();
    // The system's temporary folder as each system names it.
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        options.environment.insert(QString::fromLatin1(name), QDir::toNativeSeparators(systemTemp.path()));
    const auto r = testing_support::runVeskora({QStringLiteral("report")}, options);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString& name : gone)
        EXPECT_FALSE(QFileInfo::exists(f.path(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("temp/") + dead + QStringLiteral("aBc123"))));
    for (const QString& name : kept)
        EXPECT_EQ(testing_support::readFile(f.path(name)), QByteArray("half-made")) << name.toStdString();
    QStringList stagingLeft = QDir(systemTemp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    stagingLeft.sort();
    EXPECT_EQ(stagingLeft, (QStringList{QStringLiteral("veskora-Qwe456"), QStringLiteral("veskora-XyZ789"),
                                        QStringLiteral("veskora-projekt")}));
    running.kill();
    running.waitForFinished();
}

}  // namespace
