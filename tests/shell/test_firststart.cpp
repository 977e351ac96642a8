// The first start as a new user meets it: a folder without a school, the one question of what to
// do, the folder remembered for the next start; and a damaged or foreign database that gets one
// message and is left exactly as it was.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/platform.h"
#include "runveskora.h"
#include "shell/firststart.h"
#include "shell/migrationchoice.h"
#include "shell/startup.h"
#include "shell/workfolder.h"
#include "testfolder.h"
#include "typing.h"

#include <QApplication>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <sqlite3.h>

namespace {

using namespace shell;

struct FirstStart : ::testing::Test {
    QTemporaryDir tmp;
    std::unique_ptr<QSettings> remembered;
    app::ScriptedInteraction ui;

    void SetUp() override
    {
        qputenv("VESKORA_KEY_DIR", dir(QStringLiteral("key")).toUtf8());
        remembered = std::make_unique<QSettings>(dir(QStringLiteral("veskora.conf")), QSettings::IniFormat);
    }
    QString dir(const QString& name) const { return QDir(tmp.path()).filePath(name); }
    QString mkdir(const QString& name) const
    {
        QDir().mkpath(dir(name));
        return dir(name);
    }
    StartRequest in(const QString& folder, bool given = false) const
    {
        return {folder, given, dir(QStringLiteral("demo")), dir(QStringLiteral("Dokumenti")), tmp.path()};
    }
    int asked(const QString& kind) const
    {
        return int(std::count_if(ui.asked.begin(), ui.asked.end(),
                                 [&](const app::Asked& a) { return a.kind == kind; }));
    }
};

TEST_F(FirstStart, EmptyFolderWalksToANewSchoolThatStartsWithoutMessagesAndIsRememberedNextTime)
{
    const QString home = mkdir(QStringLiteral("home"));
    const QString elsewhere = mkdir(QStringLiteral("nije-skola"));
    const QString school = dir(QStringLiteral("Skole/Pula"));
    // A cancelled chooser and a folder without a school lead back to the question.
    for (const QString& a : {firststart::openOther(), QString(), firststart::openOther(), elsewhere,
                             firststart::newElsewhere(), school})
        ui.answer(a);

    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home)), school);
    ASSERT_EQ(asked(QStringLiteral("choose")), 3);
    EXPECT_TRUE(ui.asked.front().text.contains(QDir::toNativeSeparators(home)))
        << "the question names the folder";
    for (const QString& option : {firststart::newHere(), firststart::newElsewhere(), firststart::openOther(),
                                  firststart::demo(), firststart::end()})
        EXPECT_TRUE(ui.asked.front().text.contains(option)) << option.toStdString();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains(QDir::toNativeSeparators(elsewhere)));
    EXPECT_TRUE(QFile::exists(QDir(school).filePath(QStringLiteral("veskora.db"))));
    EXPECT_TRUE(QDir(home).isEmpty()) << "nothing is made where the user did not ask for it";
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    // The new school's first start: every file it reads is there, so no message at all.
    {
        app::App a(school, std::make_unique<platform::RecordingPlatform>(),
                   std::make_unique<app::ScriptedInteraction>());
        startUp(a);
        EXPECT_EQ(static_cast<app::ScriptedInteraction&>(a.ui()).messages(), QStringList());
        EXPECT_TRUE(a.store.isOpen(QStringLiteral("cov1")));
    }

    // The next start from the home folder (a menu entry) goes straight to the school.
    ui.clear();
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home)), school);
    EXPECT_TRUE(ui.asked.empty());
    // A folder named on the command line is not replaced by the remembered one, nor remembered.
    ui.answer(firststart::end());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home, true)), QString());
    EXPECT_EQ(asked(QStringLiteral("choose")), 1);
    const QString other = dir(QStringLiteral("druga"));
    createWorkfolder(other, false);
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(other, true)), other);
    EXPECT_EQ(rememberedWorkfolder(*remembered), school);
}

TEST_F(FirstStart, NewSchoolHereAndTheDemoSchool)
{
    const QString home = mkdir(QStringLiteral("home"));
    ui.answer(firststart::newHere());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home, true)), home);
    EXPECT_TRUE(QFile::exists(QDir(home).filePath(QStringLiteral("korisnik.mem"))));
    EXPECT_TRUE(QFile::exists(QDir(home).filePath(QStringLiteral("boja.mem"))));
    EXPECT_EQ(rememberedWorkfolder(*remembered), home);

    // The demo school is made once and opened as it is the second time.
    const QString other = mkdir(QStringLiteral("other"));
    ui.answer(firststart::demo());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(other, true)), dir(QStringLiteral("demo")));
    store::Store demo(dir(QStringLiteral("demo")));
    demo.openDatabase();
    EXPECT_GT(demo.open(QStringLiteral("cov1")).count(), 0);
    ui.answer(firststart::demo());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(other, true)), dir(QStringLiteral("demo")));
    EXPECT_EQ(ui.messages(), QStringList());
}

TEST_F(FirstStart, RememberedSchoolThatWentBadOrAwayIsNamed)
{
    const QString home = mkdir(QStringLiteral("home"));
    const QString school = dir(QStringLiteral("skola"));
    createWorkfolder(school, false);
    remembered->setValue(QStringLiteral("radnaMapa"), school);
    const QString db = QDir::toNativeSeparators(QDir(school).filePath(QStringLiteral("veskora.db")));

    QFile damaged(db);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database");
    damaged.close();
    ui.answer(firststart::end());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home)), QString());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains(db));

    QDir(school).removeRecursively();
    ui.clear();
    ui.answer(firststart::end());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home)), QString());
    EXPECT_TRUE(ui.messages().isEmpty());
    ASSERT_NE(ui.last(QStringLiteral("choose")), nullptr);
    EXPECT_TRUE(ui.last(QStringLiteral("choose"))->text.contains(QDir::toNativeSeparators(school)));
}

TEST_F(FirstStart, ANewSchoolStartsCleanButRemovedFilesAreStillReported)
{
    const QString school = dir(QStringLiteral("skola"));
    createWorkfolder(school, false);
    QStringList removed;  // one more file gone at every start
    for (const QStringList& more : {QStringList{}, QStringList{QStringLiteral("korisnik.mem")},
                                    QStringList{QStringLiteral("boja.mem"), QStringLiteral("nsl2mjv")}}) {
        for (const QString& file : more)
            QFile::remove(QDir(school).filePath(file));
        removed << more;
        SCOPED_TRACE(removed.join(QLatin1Char(' ')).toStdString());
        app::App a(school, std::make_unique<platform::RecordingPlatform>(),
                   std::make_unique<app::ScriptedInteraction>());
        startUp(a);
        const QStringList messages = static_cast<app::ScriptedInteraction&>(a.ui()).messages();
        ASSERT_EQ(messages.size(), removed.size()) << messages.join(QStringLiteral("\n---\n")).toStdString();
        for (const QString& file : removed)
            EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(file)) << file.toStdString();
    }
}

void foreignDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE racuni(broj INTEGER, iznos REAL); INSERT INTO racuni VALUES(1, 2.5);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(FirstStart, DamagedOrForeignDatabaseGivesOneMessageAndChangesNothing)
{
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> cases{
        {"bytes that are no database",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'x'));
         }},
        {"a database of another program", foreignDatabase},
        {"an empty file",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         }},
    };
    int n = 0;
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // The folder has every other file of a school, so the database is the only fault.
        const QString school = dir(QStringLiteral("skola%1").arg(++n));
        createWorkfolder(school, false);
        const QString db = QDir(school).filePath(QStringLiteral("veskora.db"));
        QFile::remove(db);
        make(db);
        const auto before = testing_support::folderContents(school);

        ui.clear();
        ui.answer(firststart::end());
        EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(school, true)), QString());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().front().contains(QDir::toNativeSeparators(db)))
            << ui.messages().front().toStdString();
        EXPECT_FALSE(ui.last(QStringLiteral("choose"))->text.contains(firststart::newHere()))
            << "no new school over the damaged one";
        EXPECT_EQ(testing_support::folderContents(school), before);
        EXPECT_TRUE(rememberedWorkfolder(*remembered).isEmpty());

        // Started on it all the same (a command, or an older way in): one message, not one per table.
        {
            app::App a(school, std::make_unique<platform::RecordingPlatform>(),
                       std::make_unique<app::ScriptedInteraction>());
            startUp(a);
            const QStringList messages = static_cast<app::ScriptedInteraction&>(a.ui()).messages();
            ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_TRUE(messages.front().contains(QDir::toNativeSeparators(db))
                        || messages.front().contains(db));
        }
        const auto after = testing_support::folderContents(school);
        EXPECT_EQ(after.at(QStringLiteral("veskora.db")), before.at(QStringLiteral("veskora.db")));
    }
}

// A school on a network share keeps the rollback journal from the first look at its folder: the
// check that opens the database before the start must not switch it to WAL, whose index would live
// in one computer's memory while another computer writes.
TEST_F(FirstStart, TheCheckOfAFolderGivesItsDatabaseTheJournalOfItsPlace)
{
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "local");
        const QString school = dir(network ? QStringLiteral("mreza") : QStringLiteral("lokalno"));
        createWorkfolder(school, false);
        const QString db = QDir(school).filePath(QStringLiteral("veskora.db"));
        {
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
            sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
        StartRequest request = in(school, true);
        request.isNetworkFolder = [&](const QString& folder) {
            return network && QDir(folder) == QDir(school);
        };
        std::unique_ptr<store::Store> opened;
        ASSERT_EQ(chooseWorkfolder(ui, *remembered, request, &opened), school);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->journalMode(), network ? QStringLiteral("delete") : QStringLiteral("wal"));
        // The file's own mark (byte 18 of its header): 1 for the rollback journal, 2 for WAL.
        EXPECT_EQ(int(testing_support::readFile(db).at(18)), network ? 1 : 2);
        EXPECT_EQ(QFileInfo::exists(db + QStringLiteral("-wal")), !network);
    }
}

// The first start taken with its default answer in a home folder full of the user's files: the
// school gets a folder of its own in the documents, and nothing of the home folder is touched;
// a folder holding other files is refused as the place of a new school.
TEST_F(FirstStart, EnterGivesTheNewSchoolAFolderOfItsOwnAndAFullFolderIsRefused)
{
    const QString home = mkdir(QStringLiteral("korisnik"));
    for (const char* name : {".bashrc", "pismo.odt", "ocjene.mem"}) {
        QFile file(QDir(home).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("the user's ") + name);
    }
    QDir(home).mkdir(QStringLiteral("Documents"));  // as a desktop makes it for every user
    const auto before = testing_support::folderContents(home);
    // The user's documents folder as the start has it from the platform. The request names it:
    // Windows' documents are the shell's known folder, which no variable of a test moves, and a
    // school made there would be made in the real user's documents.
    const QString documents = QDir(home).filePath(QStringLiteral("Documents"));
    const QString expected = QDir(home).filePath(QStringLiteral("Documents/Veskora"));

    app::QtInteraction screen;
    QString asked;
    testing_support::onNextModal([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        asked = dialog->findChild<QLabel*>()->text();
        dialog->activateWindow();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : dialog, Qt::Key_Return);
    });
    const QString chosen =
        chooseWorkfolder(screen, *remembered, {home, false, dir(QStringLiteral("demo")), documents, home});
    EXPECT_EQ(chosen, expected);
    EXPECT_TRUE(QFile::exists(QDir(expected).filePath(QStringLiteral("veskora.db"))));
    EXPECT_EQ(testing_support::folderContents(home).count(QStringLiteral(".bashrc")), 1);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(testing_support::folderContents(home)[name], bytes) << name.toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral(".bashrc"), QStringLiteral("Documents"),
                           QStringLiteral("ocjene.mem"), QStringLiteral("pismo.odt")}));
    EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(home))) << asked.toStdString();

    // "here" is offered only for an empty folder; the folder of a new school elsewhere must hold nothing.
    ui.answer(firststart::newElsewhere());
    ui.answer(home);
    ui.answer(firststart::end());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(home, true)), QString());
    EXPECT_FALSE(ui.asked.front().text.contains(firststart::newHere()));
    EXPECT_TRUE(ui.asked.front().text.contains(firststart::newOwn(dir(QStringLiteral("Dokumenti/Veskora")))));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains(QStringLiteral("već ima drugih datoteka")))
        << ui.messages().front().toStdString();
    EXPECT_EQ(testing_support::folderContents(home).count(QStringLiteral("pismo.odt")), 1);
    EXPECT_FALSE(QFile::exists(QDir(home).filePath(QStringLiteral("veskora.db"))));
    EXPECT_FALSE(QFile::exists(QDir(home).filePath(QStringLiteral("korisnik.mem"))));

    // A second new school by default gets the next free folder, not the first school's.
    EXPECT_EQ(ownSchoolFolder(documents), QDir(home).filePath(QStringLiteral("Documents/Veskora 2")));
}

// A folder of the earlier version's tables: the real question offers bringing them over first (the
// answer Enter gives), and a new school is never made among them.
TEST_F(FirstStart, AnEarlierVersionsFolderOffersItsMigrationFirstAndTakesNoNewSchool)
{
    const QString earlier = mkdir(QStringLiteral("stara"));
    for (const char* name : {"COV1.DBF", "PROMET.DBF", "korisnik.mem"}) {
        QFile file(QDir(earlier).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("the earlier version's ") + name);
    }
    const auto before = testing_support::folderContents(earlier);

    app::QtInteraction screen;
    QString first;
    QString entered;
    testing_support::onNextModal([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        first = buttons.front()->text();
        dialog->activateWindow();
        for (QPushButton* b : buttons)
            if (b->hasFocus() || b->isDefault())
                entered = b->text();
        QTest::keyClick(dialog, Qt::Key_Escape);  // ends the program: nothing is made
    });
    EXPECT_EQ(chooseWorkfolder(screen, *remembered, in(earlier)), QString());
    EXPECT_EQ(first, firststart::migrate());
    EXPECT_EQ(entered, firststart::migrate());

    ui.answer(firststart::newElsewhere());
    ui.answer(earlier);
    ui.answer(firststart::end());
    EXPECT_EQ(chooseWorkfolder(ui, *remembered, in(dir(QStringLiteral("prazna")))), QString());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().front().contains(QStringLiteral("već ima drugih datoteka")))
        << ui.messages().front().toStdString();
    EXPECT_EQ(testing_support::folderContents(earlier), before);
}

}  // namespace
