// The memory-stick copy and load on temporary folders standing for the home folder (holding the
// working folder and the "backup" folder) and the stick.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "testfolder.h"

#include "backup/stick.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using backup_testing::integrityOf;
using backup_testing::rowCount;
using testing_support::readFile;
using testing_support::TestFolder;

namespace {

TEST(StickDrives, RemovableMediaLastFirstAndTheChosenStickKeptOnlyWhenItExists)
{
    QTemporaryDir fixed;
    const struct {
        const char* what;
        QStringList media;
        QString stored;
        QStringList list;
        QString chosen;
    } cases[] = {
        {"listed stick stays",
         {QStringLiteral("/media/E"), QStringLiteral("/media/G")},
         QStringLiteral("/media/E"),
         {QStringLiteral("/media/G"), QStringLiteral("/media/E")},
         QStringLiteral("/media/E")},
        {"unknown stick becomes the first",
         {QStringLiteral("/media/E"), QStringLiteral("/media/G")},
         QStringLiteral("K"),
         {QStringLiteral("/media/G"), QStringLiteral("/media/E")},
         QStringLiteral("/media/G")},
        {"no medium: blank", {}, QStringLiteral("E"), {QString()}, QString()},
        {"a fixed folder stays", {}, fixed.path(), {QString()}, fixed.path()},
    };
    for (const auto& c : cases) {
        TestFolder f;
        f.start();
        for (const QString& m : c.media)
            f.os().drives.push_back({m, QString(), true});
        f.app().settings.set(QStringLiteral("korstick"), c.stored);
        EXPECT_EQ(backup::stickDrives(f.os(), f.app().settings), c.list) << c.what;
        EXPECT_EQ(f.app().settings.text(QStringLiteral("korstick")), c.chosen) << c.what;
    }
}

TEST(StickFolder, WorkingFolderBelowHomeOrItsWholePath)
{
    EXPECT_EQ(backup::stickCopyFolder(QStringLiteral("/media/usb"), QStringLiteral("/home/ana/skola/2026"),
                                      QStringLiteral("/home/ana")),
              QStringLiteral("/media/usb/skola/2026"));
    EXPECT_EQ(backup::stickCopyFolder(QStringLiteral("/media/usb/"), QStringLiteral("/srv/skola"),
                                      QStringLiteral("/home/ana")),
              QStringLiteral("/media/usb/srv/skola"));
    EXPECT_EQ(backup::stickCopyFolder(QStringLiteral("/media/usb"), QStringLiteral("/home/anamarija/skola"),
                                      QStringLiteral("/home/ana")),
              QStringLiteral("/media/usb/home/anamarija/skola"));
}

struct Stick : ::testing::Test {
    TestFolder f;
    QTemporaryDir stick;
    QString home;
    QStringList progress;
    QStringList questions;
    QString answer = QStringLiteral("Da");

    void SetUp() override
    {
        f.start();
        f.ui().clear();
        home = QFileInfo(f.dir()).absolutePath();  // the working folder is home/skola
        f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola Čakovec"));
        f.app().settings.set(QStringLiteral("korstick"), stick.path());
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Babić"));
    }
    backup::StickRun run()
    {
        backup::StickRun r;
        r.home = home;
        r.confirm = [this](const QString& q) {
            questions << q;
            return answer == QLatin1String("Da");
        };
        r.progress = [this](const QString& t) { progress << t; };
        return r;
    }
    QString onStick(const QString& file) const
    {
        return QDir(stick.path()).filePath(QStringLiteral("skola/") + file);
    }
    QString stamp() const { return QStringLiteral("21122026101500"); }
};

TEST_F(Stick, CopyBacksUpThenWritesTheFolderAndLoadBringsTheStickBack)
{
    // The first copy: no program copy on the stick, so no question; the folder is made.
    backup::StickOutcome out = backup::copyToStick(f.app(), run());
    EXPECT_TRUE(out.copied) << out.error.toStdString();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(integrityOf(onStick(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(onStick(QStringLiteral("veskora.db")), QStringLiteral("cov1")), 1);
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("veskora.db-wal"))));
    EXPECT_EQ(readFile(onStick(QStringLiteral("nsl2mjv"))), readFile(f.path(QStringLiteral("nsl2mjv"))));
    EXPECT_TRUE(
        QFile::exists(onStick(QStringLiteral("korisnik.mem"))));  // the settings were saved first: the marker
    const QDir backups(QDir(home).filePath(QStringLiteral("backup")));
    EXPECT_TRUE(QFile::exists(backups.filePath(stamp() + QStringLiteral("ZE1/veskora.db"))));
    EXPECT_TRUE(QDir(backups.filePath(stamp() + QStringLiteral("ZE1_stick"))).isEmpty());
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral("Škola Čakovec"));
    EXPECT_EQ(progress.last(), QStringLiteral("gotovo"));
    EXPECT_TRUE(progress.contains(QStringLiteral("veskora.db")));
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));

    // The stick's copy changes elsewhere: a second pupil and a file of its own.
    {
        store::Store other(QFileInfo(onStick(QStringLiteral("veskora.db"))).absolutePath());
        other.openDatabase();
        other.open(QStringLiteral("cov1"))
            .append({{QStringLiteral("scov"), QStringLiteral("2")},
                     {QStringLiteral("imecov"), QStringLiteral("Iva")}});
    }
    QFile extra(onStick(QStringLiteral("razred.dbf")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("from the stick");
    extra.close();

    // A second copy finds the program copy and asks; "X" copies nothing but still backs up the stick.
    answer = QStringLiteral("X");
    f.app().clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(10, 16, 0)); };
    out = backup::copyToStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_EQ(
        questions,
        QStringList{QStringLiteral(
            "Na STICKU postoji kopija programa. Ako izaberete DA, kopija na sticku bit će izbrisana.")});
    EXPECT_EQ(rowCount(onStick(QStringLiteral("veskora.db")), QStringLiteral("cov1")), 2);
    EXPECT_EQ(rowCount(backups.filePath(QStringLiteral("21122026101600ZE1_stick/veskora.db")),
                       QStringLiteral("cov1")),
              2);

    // The load: the folder and the stick backed up inside the working folder, then the stick's
    // files replace the folder's and the tables open again with the new data.
    answer = QStringLiteral("Da");
    questions.clear();
    f.app().clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(10, 17, 0)); };
    out = backup::loadFromStick(f.app(), run());
    EXPECT_TRUE(out.copied) << out.error.toStdString();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral(
                  "ako odaberete DA onda će SVI PODACI u RAČUNALU biti PREPISANI podacima sa sticka.")});
    EXPECT_EQ(rowCount(f.path(QStringLiteral("21122026101700/veskora.db")), QStringLiteral("cov1")), 1);
    EXPECT_EQ(rowCount(f.path(QStringLiteral("21122026101700stick/veskora.db")), QStringLiteral("cov1")), 2);
    EXPECT_EQ(readFile(f.path(QStringLiteral("razred.dbf"))), QByteArray("from the stick"));
    ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 2);
    EXPECT_EQ(integrityOf(f.path(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
}

TEST_F(Stick, DamagedStickDatabaseIsRefusedAndNothingReplaced)
{
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    QFile db(onStick(QStringLiteral("veskora.db")));
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    db.seek(db.size() / 2);
    db.write(QByteArray(4096, '\x5a'));  // pages of the tables overwritten
    db.close();
    QFile settings(onStick(QStringLiteral("korisnik.mem")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("{}");
    settings.close();
    const QByteArray settingsBefore = readFile(f.path(QStringLiteral("korisnik.mem")));

    const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_TRUE(out.error.contains(QStringLiteral("oštećena"))) << out.error.toStdString();
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Stop);
    EXPECT_EQ(readFile(f.path(QStringLiteral("korisnik.mem"))), settingsBefore);
    ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 1);
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("veskora.db.load"))));
}

TEST_F(Stick, BlankStickCopiesNothingAndTheTablesOpenAgain)
{
    f.app().settings.set(QStringLiteral("korstick"), QString());
    EXPECT_FALSE(backup::copyToStick(f.app(), run()).copied);
    EXPECT_FALSE(backup::loadFromStick(f.app(), run()).copied);
    EXPECT_FALSE(QDir(QDir(home).filePath(QStringLiteral("backup"))).exists());
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(progress, (QStringList{QStringLiteral("gotovo"), QStringLiteral("gotovo")}));
}

}  // namespace
