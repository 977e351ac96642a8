// The platform of Windows, on Windows itself (or Wine): the shell's folders, the drives, a program
// started with an argument list, the titles of the open windows, the network-folder test.

#include <gtest/gtest.h>

#ifdef _WIN32

#include "platform/platform.h"
#include "platform/windowsplatform.h"
#include "runveskora.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

// The arguments CommandLineToArgvW, the C runtime's rules, reads back from a command line.
QStringList argumentsRead(const QString& commandLine)
{
    int count = 0;
    // utf16() gives zero-terminated 16-bit units, which is what wchar_t holds on Windows, so the
    // cast needs no conversion.
    LPWSTR* argv = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(commandLine.utf16()), &count);
    QStringList out;
    for (int i = 1; i < count; ++i)  // the program's own name first
        out << QString::fromWCharArray(argv[i]);
    // The array and its strings are one block from the system, freed in one call, after the loop
    // has copied each string out.
    LocalFree(argv);
    return out;
}

TEST(WindowsPlatform, ArgumentsAreQuotedSoTheProgramReadsThemUnchanged)
{
    // Each case breaks a simpler way of quoting. An empty argument vanishes without quotes. A
    // backslash at the end of a quoted argument would escape the closing quote unless doubled. Two
    // backslashes before a quote mark must be written as five (2 × 2 + 1) to be read back as two
    // and a literal quote, while those in a network path, with no quote after them, stay as they
    // are.
    const QStringList cases = {
        QStringLiteral("obican"),
        QString(),
        QStringLiteral("C:\\Moji dokumenti\\ispis \"1\".html"),
        QStringLiteral("kraj s kosom crtom\\"),
        QStringLiteral("dvije \\\\\" i navodnik"),
        QStringLiteral("\\\\posluzitelj\\dijeljeno\\mapa"),
        QStringLiteral("tab\tand newline\n"),
        QStringLiteral("& | < > ^ % ; rm -rf $(x) čćđšž"),
        QStringLiteral("\""),
    };
    const QString line = windowsCommandLine(QStringLiteral("C:/Program Files/Veskora/veskora.exe"), cases);
    EXPECT_TRUE(line.startsWith(QLatin1String("\"C:\\Program Files\\Veskora\\veskora.exe\" ")))
        << line.toStdString();
    EXPECT_EQ(argumentsRead(line), cases) << line.toStdString();
    // The program's name is quoted even without blanks; a plain argument is left bare.
    EXPECT_EQ(windowsCommandLine(QStringLiteral("a.exe"), {QStringLiteral("x")}),
              QStringLiteral("\"a.exe\" x"));
}

// The child of the tests below: this test program again, told by VESKORA_CHILD what to do.
TEST(WindowsPlatformChild, DISABLED_DoesWhatItIsTold)
{
    // The DISABLED_ prefix keeps this test out of an ordinary run; the parents below ask for it
    // with two gtest flags.
    const QByteArray what = qgetenv("VESKORA_CHILD");
    if (what == "arguments") {  // writes its arguments, one a line, into VESKORA_CHILD_OUT
        // The parent waits for the final name to appear. Writing under another name and renaming
        // after close() keeps it from reading a half-written list.
        QFile out(qEnvironmentVariable("VESKORA_CHILD_OUT") + QStringLiteral(".tmp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The line break is the separator, so an argument holding one could not be told apart; the
        // parent's arguments have none.
        out.write(QCoreApplication::arguments().join(u'\n').toUtf8());
        out.close();
        QFile::rename(out.fileName(), qEnvironmentVariable("VESKORA_CHILD_OUT"));
        return;
    }
    std::fputs("iz programa\n", stdout);
    std::fputs("greška programa\n", stderr);
    // Neither way out below flushes: _Exit() skips the C runtime's clean-up and the sleep does not
    // end. Without this, text still buffered for a pipe would be lost.
    std::fflush(nullptr);
    if (what == "exit3")
        std::_Exit(3);
    if (what == "hang")
        Sleep(INFINITE);
}

TEST(WindowsPlatform, StartsAProgramWithItsArgumentsAsGiven)
{
    QTemporaryDir dir;
    const QString out =
        dir.filePath(QStringLiteral("argumenti.txt"));  // the environment is in the ANSI code page
    // Blanks, quotes, backslashes and the signs of cmd.exe reach the program unchanged.
    const QStringList arguments = {QStringLiteral("C:\\Moji dokumenti\\ispis \"1\"; & | ^ % č.html"),
                                   QStringLiteral("kraj\\"), QString(),
                                   QStringLiteral("\\\\posluzitelj\\mapa")};
    // startDetached() is given no environment here, so the child learns its task from the
    // variables it inherits from this process.
    qputenv("VESKORA_CHILD", "arguments");
    qputenv("VESKORA_CHILD_OUT", out.toUtf8());
    auto os = makeSystemPlatform();
    EXPECT_TRUE(os->isWindows());
    const bool started = os->startDetached(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=WindowsPlatformChild.DISABLED_DoesWhatItIsTold")}
            + arguments);
    // Taken back before the first ASSERT, which would leave the function on failure and let the
    // variables leak into later tests.
    qunsetenv("VESKORA_CHILD");
    qunsetenv("VESKORA_CHILD_OUT");
    ASSERT_TRUE(started);
    // A detached program gives nothing to wait on, so its file is polled for, up to a minute.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 60000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList received = QString::fromUtf8(f.readAll()).split(u'\n');
    // The child also reports its own name and perhaps the gtest flags ahead of the rest, so only
    // the tail is compared: with four arguments, the last four entries.
    EXPECT_EQ(received.mid(received.size() - arguments.size()), arguments)
        << received.join(u'|').toStdString();
    // A full path and a bare name, which has to be searched for, must both be reported as not
    // started.
    EXPECT_FALSE(os->startDetached(dir.filePath(QStringLiteral("nema.exe")), {}));
    EXPECT_FALSE(os->startDetached(QStringLiteral("veskora-nema-takvog-programa"), {}));
}

TEST(WindowsPlatform, RunsAProgramToItsEndAndTellsHowItEnded)
{
    auto os = makeSystemPlatform();
    using End = ProgramResult::End;
    // Here the task goes into the run's own environment, so this process's variables stay as they
    // are.
    const auto child = [](const QByteArray& what, std::chrono::milliseconds timeout) {
        ProgramRun run;
        run.program = QCoreApplication::applicationFilePath();
        run.arguments = {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=WindowsPlatformChild.DISABLED_DoesWhatItIsTold")};
        run.environment = {QStringLiteral("VESKORA_CHILD=") + QString::fromLatin1(what)};
        run.timeout = timeout;
        return run;
    };
    const ProgramResult exited = os->runAndWait(child("exit3", std::chrono::seconds(60)));
    EXPECT_EQ(exited.end, End::Finished);
    EXPECT_EQ(exited.exitCode, 3);
    EXPECT_TRUE(exited.output.contains("iz programa")) << exited.output.toStdString();
    EXPECT_TRUE(exited.errors.contains("greška programa")) << exited.errors.toStdString();
    EXPECT_FALSE(exited.output.contains("greška"));

    // The child sleeps without end, so the run can finish only through the time limit. Five
    // seconds bound the test's length, where the minute above is just a generous ceiling.
    const ProgramResult hung = os->runAndWait(child("hang", std::chrono::seconds(5)));
    EXPECT_EQ(hung.end, End::TimedOut);

    ProgramRun missing;
    missing.program = QStringLiteral("C:/nema/takvog.exe");
    const ProgramResult notStarted = os->runAndWait(missing);
    EXPECT_EQ(notStarted.end, End::NotStarted);
    EXPECT_FALSE(notStarted.problem.isEmpty());
}

TEST(WindowsPlatform, SpecialFoldersComeFromTheShell)
{
    auto os = makeSystemPlatform();
    const QString home = os->specialFolder(Folder::Home);
    const QString documents = os->specialFolder(Folder::Documents, true);
    const QString desktop = os->specialFolder(Folder::Desktop, true);
    const QString programs = os->specialFolder(Folder::ProgramFiles);
    for (const QString& folder : {home, documents, desktop, programs}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        // In "C:/Users" the two characters after the letter are ":/", which also shows that the
        // path comes with forward slashes.
        EXPECT_EQ(folder.mid(1, 2), QStringLiteral(":/")) << "a drive letter: " << folder.toStdString();
    }
    // Compared as QDir, so that a different spelling of the same folder, such as a closing slash,
    // does not count.
    EXPECT_EQ(QDir(home), QDir(QDir::homePath()));
    EXPECT_TRUE(documents.startsWith(home, Qt::CaseInsensitive)) << documents.toStdString();
    EXPECT_EQ(QDir(programs).dirName().toLower(), QStringLiteral("program files"));

    // The home is %USERPROFILE% where that names a folder, else the shell's profile.
    QTemporaryDir other;
    {
        // The braces end this replacement of the home before the next one begins.
        const testing_support::ScopedHome user(other.path());
        EXPECT_EQ(QDir(os->specialFolder(Folder::Home)), QDir(other.path()));
    }
    {
        const testing_support::ScopedHome user(other.filePath(QStringLiteral("nema")));
        EXPECT_EQ(QDir(os->specialFolder(Folder::Home)), QDir(home));
    }
}

TEST(WindowsPlatform, DrivesAreToldByTheirKind)
{
    auto os = makeSystemPlatform();
    EXPECT_EQ(driveKind(QStringLiteral("C:\\")), DriveKind::Fixed);
    EXPECT_EQ(driveKind(QStringLiteral("C:")), DriveKind::Fixed) << "the root without its backslash";
    // A letter with no drive behind it.
    const DWORD letters = GetLogicalDrives();
    // Bit 0 stands for A and bit 25 for Z. The search goes down from Z: with Z in use and Y free
    // it stops at 24, and 'A' + 24 gives Y.
    int unused = 25;
    while (unused > 2 && (letters & (DWORD(1) << unused)))
        --unused;
    EXPECT_EQ(driveKind(QStringLiteral("%1:\\").arg(QChar(u'A' + unused))), DriveKind::Missing);
    // On a computer without removable drives the loop has nothing to check and passes.
    for (const Drive& d : os->removableDrives()) {
        EXPECT_TRUE(d.removable);
        EXPECT_EQ(driveKind(d.root), DriveKind::Removable) << d.root.toStdString();
        EXPECT_NE(d.root, QStringLiteral("C:\\")) << "the system's disk is no stick";
    }
}

TEST(WindowsPlatform, NetworkFoldersAreToldApart)
{
    QTemporaryDir dir;
    auto os = makeSystemPlatform();
    EXPECT_FALSE(os->isNetworkFolder(dir.path()));
    EXPECT_FALSE(os->isNetworkFolder(QStringLiteral("C:/")));
    // Nothing here sets up such a share, so the form of the path has to be enough, with slashes of
    // either kind.
    EXPECT_TRUE(os->isNetworkFolder(QStringLiteral("//posluzitelj/skola/veskora")));
    EXPECT_TRUE(os->isNetworkFolder(QStringLiteral("\\\\posluzitelj\\skola")));
}

TEST(WindowsPlatform, OpeningAFileThatIsNotThereFails)
{
    QTemporaryDir dir;
    auto os = makeSystemPlatform();
    EXPECT_FALSE(os->openWithAssociated(dir.filePath(QStringLiteral("nema.pdf")), false));
}

// A window of the system's own, not one of Qt's, so that its title is the desktop's to tell.
class NativeWindow {
public:
    // STATIC is a window class the system registers itself, so none has to be registered here. The
    // window starts hidden, as its style lacks WS_VISIBLE, hence the ShowWindow().
    explicit NativeWindow(const QString& title)
        : window(CreateWindowExW(0, L"STATIC", reinterpret_cast<LPCWSTR>(title.utf16()), WS_OVERLAPPEDWINDOW,
                                 10, 10, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
        ShowWindow(window, SW_SHOWNORMAL);
    }
    ~NativeWindow() { DestroyWindow(window); }
    // Null when the window could not be made; the test checks this before using it.
    HWND window;
};

// Handles what is waiting for this thread's windows and returns at once when the queue is empty.
// Without it the windows made here would not answer the messages posted to them.
void pumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST(WindowsPlatform, WindowTitlesComeActiveFirstThenDownTheOrder)
{
    NativeWindow lower(QStringLiteral("Dnevnik prakse – čćđšž"));
    NativeWindow upper(QStringLiteral("Ispis obračuna"));
    ASSERT_TRUE(lower.window && upper.window);
    // The flags make the call ignore the zeros for place and size, so only the order changes. The
    // other window is then made active, so that it must come first in the list.
    SetWindowPos(upper.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(lower.window);
    pumpMessages();
    auto os = makeSystemPlatform();
    QStringList titles;
    // The change of the active window may take a moment, so the titles are asked for again until
    // the expected one leads, for ten seconds at most.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pumpMessages();
            titles = os->windowTitles();
            return !titles.isEmpty() && titles.first() == QStringLiteral("Dnevnik prakse – čćđšž");
        },
        10000))
        << titles.join(QStringLiteral(" | ")).toStdString();
    // The active window also stands somewhere in the desktop's order and must not be listed a
    // second time from there.
    EXPECT_EQ(titles.count(QStringLiteral("Dnevnik prakse – čćđšž")), 1) << "the active one only once";
    EXPECT_TRUE(titles.contains(QStringLiteral("Ispis obračuna")));

    ShowWindow(upper.window, SW_HIDE);
    pumpMessages();
    EXPECT_FALSE(os->windowTitles().contains(QStringLiteral("Ispis obračuna")))
        << "a hidden window is no open one";
}

}  // namespace

#endif
