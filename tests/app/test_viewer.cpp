/*
 * Checks how an output page reaches a viewer: through a chosen program, through the one the system
 * associates with it, or, when neither opens it, by a question about opening the folder. The
 * fixture builds an App over a platform that records calls, so a test fills the settings, calls
 * openInViewer and compares the recorded calls. Settings, calls and pauses last through a whole
 * table loop, so the loops reset those that one case would pass on to the next. The last tests run
 * the window title search and the folder lookup on a recording platform without an App.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/viewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace app;
using platform::RecordingPlatform;

namespace {

class OpenInViewer : public ::testing::Test {
protected:
    OpenInViewer()
    {
        auto recording = std::make_unique<RecordingPlatform>();
        // Taken before the move, because the unique_ptr is empty afterwards. The App then owns the
        // platform, so os may be used only while app lives.
        os = recording.get();
        app = std::make_unique<App>(workdir.path(), std::move(recording),
                                    std::make_unique<ScriptedInteraction>());
    }

    void SetUp() override
    {
        // The hook notes the wait in milliseconds and returns at once, so no test really sleeps.
        // It captures this fixture, which is why TearDown has to take it out again.
        setViewerPause([this](int ms) { pauses.push_back(ms); });
        settings().set(QStringLiteral("korexcel"), QStringLiteral("ispis.html"));
        // With the four program paths empty, a test starts a program only if it sets a path
        // itself.
        for (const char* name : {"korputtp", "korputtk", "korputkmeleon", "korputfirefox"})
            settings().set(QString::fromLatin1(name), QString());
    }
    void TearDown() override { setViewerPause({}); }

    Settings& settings() { return app->settings; }
    const std::vector<RecordingPlatform::Call>& calls() { return os->calls; }
    QString full(const QString& name)
    {
        // Expected paths get the system's own separators, so that they compare equal on Windows
        // too, where they hold backslashes.
        return QDir::toNativeSeparators(QDir(workdir.path()).filePath(name));
    }

    // An existing program file outside the working folder.
    QString program(const QString& name)
    {
        const QString path = programs.filePath(name);
        QFile f(path);
        // Opening for writing is enough to create the file. It stays empty, since the platform
        // records the start and the file only has to exist.
        f.open(QIODevice::WriteOnly);
        return path;
    }

    QTemporaryDir workdir;
    QTemporaryDir programs;
    RecordingPlatform* os = nullptr;
    // Declared after workdir, so it is destroyed first and the App is gone before its folder is
    // removed.
    std::unique_ptr<App> app;
    std::vector<int> pauses;
};

TEST_F(OpenInViewer, ChosenProgramGetsTheFullPathAsItsArgument)
{
    const struct {
        int choice;
        const char* setting;
    } cases[] = {{2, "korputtp"}, {3, "korputtk"}, {4, "korputkmeleon"}, {5, "korputfirefox"}};
    for (const auto& c : cases) {
        os->calls.clear();
        // The blank in a name such as "viewer 2.exe" shows that the program's path arrives whole
        // and is not split into a program and an argument.
        const QString exe = program(QStringLiteral("viewer %1.exe").arg(c.choice));
        settings().set(QString::fromLatin1(c.setting), exe);
        openInViewer(*app, fromSetting<Viewer>(c.choice));
        ASSERT_EQ(calls().size(), 1u) << "choice " << c.choice;
        EXPECT_EQ(calls()[0].what, QStringLiteral("start"));
        EXPECT_EQ(calls()[0].program, exe);
        EXPECT_EQ(calls()[0].arguments, QStringList{full(QStringLiteral("ispis.html"))});
        // A started program leaves the short name in korexcel; the fallback in the next test
        // writes the full path there.
        EXPECT_EQ(settings().text(QStringLiteral("korexcel")), QStringLiteral("ispis.html"));
    }
    // Not cleared inside the loop, so one check covers all four choices.
    EXPECT_TRUE(pauses.empty()) << "a chosen program starts at once";
}

TEST_F(OpenInViewer, MissingProgramFallsBackToTheAssociatedOne)
{
    const QString missing = programs.filePath(QStringLiteral("nema.exe"));
    // The path column counts only for choices that have a path setting. Empty, naming no file and
    // naming a folder all have to end the same way: one "open" call after one pause.
    const struct {
        const char* name;
        int choice;
        QString path;
    } cases[] = {
        {"empty word processor path", 2, QString()},
        {"spreadsheet path names no file", 3, missing},
        {"k-meleon path is a folder", 4, programs.path()},
        {"default browser", 1, QString()},
        {"no choice", 0, QString()},
        {"unknown choice", 7, QString()},
    };
    for (const auto& c : cases) {
        os->calls.clear();
        pauses.clear();
        // The case before has left the full path here, so the short name is put back; otherwise
        // the last check would pass without openInViewer doing anything.
        settings().set(QStringLiteral("korexcel"), QStringLiteral("ispis.html"));
        const QString setting = viewerPathSetting(fromSetting<Viewer>(c.choice));
        // An empty name means that the choice has no path setting to fill.
        if (!setting.isEmpty())
            settings().set(setting, c.path);
        openInViewer(*app, fromSetting<Viewer>(c.choice));
        ASSERT_EQ(calls().size(), 1u) << c.name;
        EXPECT_EQ(calls()[0].what, QStringLiteral("open")) << c.name;
        EXPECT_EQ(calls()[0].program, full(QStringLiteral("ispis.html"))) << c.name;
        EXPECT_TRUE(calls()[0].maximised) << c.name;
        EXPECT_EQ(pauses, std::vector<int>{1000}) << c.name;
        EXPECT_EQ(settings().text(QStringLiteral("korexcel")), full(QStringLiteral("ispis.html"))) << c.name;
    }
}

TEST_F(OpenInViewer, OutputFileMayLieInAPeriodFolder)
{
    // A slash, a backslash and blanks around the name must all lead to this one path.
    const QString expected = full(QStringLiteral("0108/ispisplace.html"));
    for (const QString& name :
         {QStringLiteral("0108/ispisplace.html"), QStringLiteral("0108\\ispisplace.html"),
          QStringLiteral("  0108/ispisplace.html  ")}) {
        os->calls.clear();
        settings().set(QStringLiteral("korexcel"), name);
        openInViewer(*app, fromSetting<Viewer>(1));
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].program, expected) << name.toStdString();
    }
    // korexcel now holds the full path; opening it again opens the same file.
    os->calls.clear();
    const QString exe = program(QStringLiteral("firefox"));
    settings().set(QStringLiteral("korputfirefox"), exe);
    openInViewer(*app, fromSetting<Viewer>(5));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].arguments, QStringList{expected});
}

TEST_F(OpenInViewer, NoViewerAtAllTellsThePathAndOffersTheFolder)
{
    // The cast holds because the fixture's constructor gave the App a ScriptedInteraction.
    auto& ui = static_cast<ScriptedInteraction&>(app->ui());
    const QString page = full(QStringLiteral("0108/ispisplace.html"));
    const QString folder = full(QStringLiteral("0108"));
    // One course of events. Paths in unopenable are refused by the platform, and an empty answer
    // stands for a case in which no question may come.
    struct Case {
        const char* name;
        QStringList unopenable;
        QString answer;
        QStringList opened;  // what was handed to the system to open, in order
        int messages;
    } cases[] = {
        {"the page opens: nothing asked", {}, {}, {page}, 0},
        {"the user wants the folder", {page}, QStringLiteral("yes"), {page, folder}, 0},
        {"the user does not", {page}, QStringLiteral("no"), {page}, 0},
        {"not even the folder opens", {page, folder}, QStringLiteral("yes"), {page, folder}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os->calls.clear();
        os->unopenable = c.unopenable;
        ui.clear();
        if (!c.answer.isEmpty())
            ui.answer(c.answer);
        settings().set(QStringLiteral("korexcel"), QStringLiteral("0108/ispisplace.html"));
        // This path names no file, so choice 5 goes straight to the system's opener.
        settings().set(QStringLiteral("korputfirefox"), QStringLiteral("/nema/firefox"));
        openInViewer(*app, fromSetting<Viewer>(5));
        QStringList opened;
        for (const auto& call : calls())
            opened << call.program;
        // Refused attempts are recorded as well: in the second case the page is refused, the user
        // says yes, and the list is page, then folder.
        EXPECT_EQ(opened, c.opened);
        const Asked* question = ui.last(QStringLiteral("question"));
        EXPECT_EQ(question != nullptr, !c.unopenable.isEmpty());
        if (question) {
            EXPECT_TRUE(question->text.contains(page)) << question->text.toStdString();
        }
        ASSERT_EQ(ui.messages().size(), c.messages);
        // When the folder is refused too, one message has to name it, so that the user can still
        // find the page.
        if (c.messages) {
            EXPECT_TRUE(ui.messages().front().contains(folder));
        }
    }
}

// A system on which no program can be started.
class NoStartPlatform : public RecordingPlatform {
public:
    // Records the attempt before refusing it, so the test can see both the start and the fallback
    // that follows.
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        RecordingPlatform::startDetached(program, arguments);
        return false;
    }
};

TEST(HitivankaStartFails, ProgramThatDoesNotStartGivesWayToTheAssociatedOne)
{
    QTemporaryDir dir;
    auto os = std::make_unique<NoStartPlatform>();
    NoStartPlatform& recorded = *os;
    App a(dir.path(), std::move(os), std::make_unique<ScriptedInteraction>());
    setViewerPause([](int) {});
    const QString exe = dir.filePath(QStringLiteral("word.exe"));
    // The empty file makes the path name an existing program. Without it the start would be
    // skipped and one call recorded instead of two.
    QFile(exe).open(QIODevice::WriteOnly);
    a.settings.set(QStringLiteral("korputtp"), exe);
    a.settings.set(QStringLiteral("korexcel"), QStringLiteral("popis_ucenika.html"));
    openInViewer(a, fromSetting<Viewer>(2));
    // The hook is not part of the App and would stay in force for later tests.
    setViewerPause({});
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_EQ(recorded.calls[0].what, QStringLiteral("start"));
    EXPECT_EQ(recorded.calls[1].what, QStringLiteral("open"));
    EXPECT_EQ(recorded.calls[1].program,
              QDir::toNativeSeparators(a.path(QStringLiteral("popis_ucenika.html"))));
}

TEST(WindowIsOpen, FindsATitleIgnoringCase)
{
    RecordingPlatform os;
    EXPECT_FALSE(windowIsOpen(os, QStringLiteral("OsiguranjePraksa_Ucenici"))) << "no windows at all";
    os.titles = {QStringLiteral("VESKORA 03/09/2012 10:15:00"),
                 QStringLiteral("osiguranjepraksa_ucenici.xlsx - Excel"), QStringLiteral("Mozilla Firefox")};
    EXPECT_TRUE(windowIsOpen(os, QStringLiteral("OsiguranjePraksa_Ucenici")));
    // The text may stand anywhere in a title: FIREFOX is found at the end of "Mozilla Firefox".
    EXPECT_TRUE(windowIsOpen(os, QStringLiteral("FIREFOX")));
    EXPECT_FALSE(windowIsOpen(os, QStringLiteral("LibreOffice")));
    EXPECT_FALSE(windowIsOpen(os, QString())) << "an empty text names no window";
}

TEST(WindowIsOpen, ReadsOnlyTheFirst79CharactersOfATitle)
{
    RecordingPlatform os;
    // 70 dashes and 9 digits make exactly 79 characters, so "6789" is the last text within reach
    // and the "U" of "Učenici", the 80th character, is already outside.
    const QString padding(70, QLatin1Char('-'));
    os.titles = {padding + QStringLiteral("123456789") + QStringLiteral("Učenici")};
    EXPECT_TRUE(windowIsOpen(os, QStringLiteral("6789")));
    EXPECT_FALSE(windowIsOpen(os, QStringLiteral("učenici")));
}

TEST(SpecialFolderPath, GivesTheSystemFolderWithoutBlanks)
{
    RecordingPlatform os;
    // The blanks around the path go, while the one inside "Program Files" has to stay.
    os.programFiles = QStringLiteral("  C:\\Program Files  ");
    os.desktop = QStringLiteral("/home/skola/Desktop");
    EXPECT_EQ(specialFolderPath(os, platform::Folder::ProgramFiles), QStringLiteral("C:\\Program Files"));
    EXPECT_EQ(specialFolderPath(os, platform::Folder::Desktop), QStringLiteral("/home/skola/Desktop"));
    EXPECT_EQ(specialFolderPath(os, platform::Folder::Documents), QString()) << "a folder the system has not";
}

}  // namespace
