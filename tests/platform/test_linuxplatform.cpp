#include <gtest/gtest.h>

#ifndef _WIN32

#include "platform/linuxplatform.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

using namespace platform;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The initializers save the old state before the body changes the variable. The name is kept
    // as a bare pointer, so it must outlive the object; a string literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        // A null QByteArray asks for the variable to be removed, while an empty but non-null one
        // sets it to an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(LinuxPlatform, SpecialFolders)
{
    // Declared before the two environment guards, so it is destroyed after them: HOME points back
    // to its old value before the folder is deleted.
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    // By the XDG rules an unset XDG_CONFIG_HOME means .config under HOME, which is empty here, so
    // folder settings of the account running the tests do not reach the results.
    ScopedEnv configEnv("XDG_CONFIG_HOME", QByteArray());
    auto os = makeSystemPlatform();
    EXPECT_FALSE(os->isWindows());

    EXPECT_EQ(os->specialFolder(Folder::ProgramFiles), QStringLiteral("/usr/bin"));
    EXPECT_EQ(os->specialFolder(Folder::Home), home.path());

    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    // The order of the three lookups matters: first without the folder, then with the create flag,
    // then without the flag again, now that the folder exists. QString() equals any empty string,
    // so null and empty both pass.
    EXPECT_EQ(os->specialFolder(Folder::Documents), QString()) << "a missing folder is no folder";
    EXPECT_EQ(os->specialFolder(Folder::Documents, true), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "the create flag makes the folder";
    EXPECT_EQ(os->specialFolder(Folder::Documents), documents);

    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    EXPECT_EQ(os->specialFolder(Folder::Desktop), QDir(home.path()).filePath(QStringLiteral("Desktop")));
}

TEST(LinuxPlatform, FindsProgramsOnThePath)
{
    auto os = makeSystemPlatform();
    EXPECT_TRUE(os->findProgram(QStringLiteral("sh")).endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(os->findProgram(QStringLiteral("veskora-no-such-program")), QString());
}

TEST(LinuxPlatform, StartsAProgramWithItsArgumentsAsGiven)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("argument.txt"));
    // Blanks, quotes and shell signs in an argument reach the program unchanged: no shell reads them.
    const QString argument = QStringLiteral("C:\\Moji dokumenti\\ispis \"1\"; rm -rf $(x) & č.html");
    auto os = makeSystemPlatform();
    // After the -c script the shell takes "sh" as $0, the argument as $1 and the output path as
    // $2. The text is written under a .tmp name and then renamed, so the awaited file appears with
    // its whole content and cannot be read half written.
    ASSERT_TRUE(os->startDetached(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("printf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\""),
                                   QStringLiteral("sh"), argument, out}));
    // A detached start gives no process to wait for, so the file itself is the sign that the
    // program ran; the wait ends as soon as it exists, or after 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 30000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), argument);
    // A program that does not exist must be reported by the return value of the start itself.
    EXPECT_FALSE(os->startDetached(dir.filePath(QStringLiteral("nema")), {}));
}

// A small sysfs: sdb is a memory stick with one partition, sda a fixed disk, sr0 a disc drive
// that appears only under block/.
class FakeSysfs {
public:
    // Builds the tree before a test uses root(). For the stick, class/block/sdb1 links to
    // devices/pci0/usb1/host6/block/sdb/sdb1, and the "removable" file holding 1 lies one level
    // up, in sdb. sr0 gets no link under class/block, so it has to be found by another path.
    FakeSysfs()
    {
        disk(QStringLiteral("devices/pci0/usb1/host6/block/sdb"), "1", QStringLiteral("sdb1"));
        disk(QStringLiteral("devices/pci0/ata1/host0/block/sda"), "0", QStringLiteral("sda2"));
        QDir(root()).mkpath(QStringLiteral("block/sr0"));
        write(QStringLiteral("block/sr0/removable"), "1\n");
    }
    QString root() const { return dir.path(); }

private:
    // Lays out a disk with one partition. The removable mark goes to the disk and the "partition"
    // mark to its subfolder, so a lookup that starts from the partition has to climb to its parent
    // for the answer.
    void disk(const QString& path, const char* removable, const QString& partition)
    {
        QDir r(root());
        // Creates the disk's folder along with the partition's, which the writes below rely on.
        r.mkpath(path + QLatin1Char('/') + partition);
        write(path + QStringLiteral("/removable"), QByteArray(removable) + '\n');
        write(path + QLatin1Char('/') + partition + QStringLiteral("/partition"), "1\n");
        r.mkpath(QStringLiteral("class/block"));
        // The first path is what the link points to, the second the link itself.
        QFile::link(r.filePath(path + QLatin1Char('/') + partition),
                    r.filePath(QStringLiteral("class/block/") + partition));
    }
    // Opening for writing creates the file but not its folders, so the caller makes those first.
    void write(const QString& file, const QByteArray& content)
    {
        QFile f(QDir(root()).filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QTemporaryDir dir;
};

// A program run to its end: its exit code and both outputs apart; a death by a signal, a
// program that hangs (stopped with the child it started) and one that does not exist each told.
TEST(LinuxPlatform, RunsAProgramToItsEndAndTellsHowItEnded)
{
    QTemporaryDir dir;
    const QString childPid = dir.filePath(QStringLiteral("child.pid"));
    const auto os = makeSystemPlatform();
    using End = ProgramResult::End;
    // One row per way of ending. An exit code of -1 is a filler, since the code is compared just
    // for rows that finish. In the environment row the value itself holds an equals sign:
    // "VESKORA_PROBA=a=b č" must arrive as "a=b č", split at the first sign.
    const struct {
        const char* name;
        QString program;
        QString script;
        QStringList environment;
        End end;
        int exitCode;
        QByteArray output, errors;
    } cases[] = {
        {"exit code and outputs",
         QStringLiteral("/bin/sh"),
         QStringLiteral("echo van; echo greska >&2; exit 3"),
         {},
         End::Finished,
         3,
         "van\n",
         "greska\n"},
        {"its environment",
         QStringLiteral("/bin/sh"),
         QStringLiteral("printf %s \"$VESKORA_PROBA\""),
         {QStringLiteral("VESKORA_PROBA=a=b č")},
         End::Finished,
         0,
         "a=b č",
         ""},
        {"killed by a signal",
         QStringLiteral("/bin/sh"),
         QStringLiteral("echo prije; kill -ABRT $$"),
         {},
         End::Crashed,
         -1,
         "prije\n",
         ""},
        {"hangs with a child",
         QStringLiteral("/bin/sh"),
         QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(childPid),
         {},
         End::TimedOut,
         -1,
         "",
         ""},
        {"not there", dir.filePath(QStringLiteral("nema")), QString(), {}, End::NotStarted, -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        run.program = c.program;
        run.arguments = {QStringLiteral("-c"), c.script};
        // The hanging row gets half a second, in which its shell must still manage to write the
        // child's number; the other rows get 20 seconds so that a slow machine does not turn them
        // into timeouts.
        run.timeout = std::chrono::milliseconds(c.end == End::TimedOut ? 500 : 20000);
        run.environment = c.environment;
        const ProgramResult result = os->runAndWait(run);
        EXPECT_EQ(int(result.end), int(c.end));
        if (c.end == End::Finished) {
            EXPECT_EQ(result.exitCode, c.exitCode);
        }
        // Output is compared for the failing rows too: what a program printed before its death,
        // "prije" here, must not be lost.
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.errors, c.errors);
        if (c.end == End::NotStarted) {
            EXPECT_FALSE(result.problem.isEmpty());
        }
    }
    // The child of the program that hung went with it.
    QFile pidFile(childPid);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t child = pid_t(pidFile.readAll().trimmed().toInt());
    // An empty or unreadable number turns into 0, for which /proc has no entry, and the check
    // below would then wrongly take the child for gone.
    ASSERT_GT(child, 0);
    // Killed, it may stay a zombie for a while where nobody reaps orphans.
    const auto running = [child] {
        // The state letter follows the program name in brackets, as in "1234 (sleep) Z 1", so ") Z
        // " marks a zombie. A stat file that cannot be opened counts as not running.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
    };
    // Allows about one second, 50 waits of 20 ms, for the child to disappear, and stops early once
    // it has.
    for (int i = 0; i < 50 && running(); ++i)
        QTest::qWait(20);
    const bool gone = !running();
    EXPECT_TRUE(gone) << "the hung program's child still runs";
}

TEST(LinuxPlatform, RemovableMediaAreToldBySysfs)
{
    FakeSysfs sys;
    EXPECT_TRUE(isRemovableBlockDevice(QStringLiteral("/dev/sdb1"), sys.root()))
        << "a partition of a memory stick";
    EXPECT_FALSE(isRemovableBlockDevice(QStringLiteral("/dev/sda2"), sys.root()))
        << "a partition of a fixed disk";
    EXPECT_TRUE(isRemovableBlockDevice(QStringLiteral("/dev/sr0"), sys.root())) << "a whole removable device";
    // A device with no entry in the tree, like the empty name after it, counts as not removable
    // and raises no error.
    EXPECT_FALSE(isRemovableBlockDevice(QStringLiteral("/dev/mapper/nema"), sys.root()));
    EXPECT_FALSE(isRemovableBlockDevice(QString(), sys.root()));
}

TEST(LinuxPlatform, NetworkFileSystemsAreToldByTheirType)
{
    struct Case {
        long long type;
        bool network;
        const char* name;
    };
    // The signed row is the cifs number 0xFF534D42 with its top bit extended from 32 to 64 bits,
    // as a signed 32-bit field would deliver it. Comparing the full 64 bits with the plain number
    // would miss it.
    for (const Case& c :
         {Case{0x6969, true, "nfs"}, Case{0xFF534D42, true, "cifs"}, Case{0xFE534D42, true, "smb2"},
          Case{0x517B, true, "smbfs"},
          Case{static_cast<long long>(0xFFFFFFFFFF534D42LL), true, "cifs as a signed word"},
          Case{0xEF53, false, "ext4"}, Case{0x01021994, false, "tmpfs"}, Case{0x58465342, false, "xfs"}})
        EXPECT_EQ(isNetworkFileSystemType(c.type), c.network) << c.name;
    // This machine's temporary folder is on a local disk.
    QTemporaryDir local;
    EXPECT_FALSE(makeSystemPlatform()->isNetworkFolder(local.path()));
}

TEST(LinuxPlatform, NoX11DisplayMeansNoWindows)
{
    // With no server behind the display name the result is an empty list, not an exception; the
    // same holds below when DISPLAY is not set at all.
    EXPECT_EQ(x11WindowTitles(QByteArrayLiteral(":9876")), QStringList());
    ScopedEnv display("DISPLAY", QByteArray());
    EXPECT_EQ(makeSystemPlatform()->windowTitles(), QStringList());
}

// A virtual X server of the test's own, with windows the test makes and, as a window manager
// would, the client lists on the root window.
class VirtualDisplay : public ::testing::Test {
protected:
    // Starts a fresh server for each test, so properties set by one test cannot reach the next.
    // TearDown runs even after a skip or a failed assertion here, and so has to cope with a server
    // or connection that never came up.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        server.setProgram(QStringLiteral("Xvfb"));
        // With -displayfd 1 the server picks a free display number itself and prints it on its
        // standard output, so it does not clash with displays already in use.
        server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("320x240x24")});
        server.start();
        ASSERT_TRUE(server.waitForStarted(30000));
        QByteArray number;
        // The number may arrive in pieces, so reading goes on until the line end; "99" and a
        // newline become the display ":99". A wait that times out or a server that exits ends the
        // loop, and the assertion reports it.
        while (!number.contains('\n') && server.waitForReadyRead(30000))
            number += server.readAllStandardOutput();
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not say its display";
        display = ':' + number.trimmed();
        connection = xcb_connect(display.constData(), nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for
        // separately.
        ASSERT_FALSE(xcb_connection_has_error(connection));
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }

    // Closes the connection before stopping the server, and kills the server if it has not ended
    // within 10 seconds of being asked.
    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(10000))
                server.kill();
        }
    }

    // The 0 tells the server to create the atom if it does not know the name yet, as may be the
    // case on a fresh server. The reply is allocated by xcb and freed here.
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        free(reply);
        return a;
    }

    // The two titles go to different properties: _NET_WM_NAME as UTF-8 and the older WM_NAME as
    // Latin-1. An empty title leaves its property unset, so a window can have either, both or
    // neither. A new window lies above its earlier siblings.
    xcb_window_t window(const QByteArray& utf8Title, const QByteArray& latin1Title, bool mapped)
    {
        const xcb_window_t w = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (!utf8Title.isEmpty())
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"),
                                atom("UTF8_STRING"), 8, uint32_t(utf8Title.size()), utf8Title.constData());
        if (!latin1Title.isEmpty())
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                uint32_t(latin1Title.size()), latin1Title.constData());
        if (mapped)
            xcb_map_window(connection, w);
        // Requests wait in this connection's buffer; without the round trip the reader, which is
        // given just the display name, could look before the window exists.
        sync();
        return w;
    }

    // Replaces the whole property on the root window. The format is 32 bits per item, so the
    // length counts windows, not bytes.
    void rootWindows(const char* property, const std::vector<xcb_window_t>& windows)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom(property), XCB_ATOM_WINDOW,
                            32, uint32_t(windows.size()), windows.data());
        sync();
    }

    // A round trip: the server has done every request sent before it.
    void sync() { free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    QProcess server;
    QByteArray display;
    // Stays null until the server has told its display, which TearDown relies on.
    xcb_connection_t* connection = nullptr;
    // Points into data owned by the connection, so it is valid just until the disconnect.
    xcb_screen_t* screen = nullptr;
};

TEST_F(VirtualDisplay, TitlesComeActiveFirstThenFromTheTopDown)
{
    const xcb_window_t menu = window("VESKORA 03/09/2012", {}, true);
    const xcb_window_t workbook = window("OsiguranjePraksa_Ucenici.xlsx – Učenici", {}, true);
    // The byte E9 is é in Latin-1, so the expected "Café" shows that the older property is
    // converted and not read as UTF-8.
    const xcb_window_t old = window({}, "Caf\xe9 (stari naslov)", true);
    const xcb_window_t untitled = window({}, {}, true);
    // The stacking list runs from the bottom up: old lies at the top, the menu is active.
    rootWindows("_NET_CLIENT_LIST_STACKING", {untitled, menu, workbook, old});
    rootWindows("_NET_ACTIVE_WINDOW", {menu});

    // From the top down the list reads old, workbook, menu, untitled. The active menu moves to the
    // front and is not repeated, and the window without a title drops out, which leaves menu, old,
    // workbook.
    const QStringList titles = x11WindowTitles(display);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("VESKORA 03/09/2012"), QStringLiteral("Café (stari naslov)"),
                           QStringLiteral("OsiguranjePraksa_Ucenici.xlsx – Učenici")}));

    ScopedEnv env("DISPLAY", display);
    EXPECT_EQ(makeSystemPlatform()->windowTitles(), titles) << "the system platform reads $DISPLAY";
}

TEST_F(VirtualDisplay, PlainClientListServesWhenThereIsNoStackingList)
{
    const xcb_window_t first = window("prvi", {}, true);
    const xcb_window_t second = window("drugi", {}, true);
    // No active window is set here, so nothing is moved forward: the plain list is simply read
    // from its end, giving "drugi" before "prvi".
    rootWindows("_NET_CLIENT_LIST", {first, second});
    EXPECT_EQ(x11WindowTitles(display), (QStringList{QStringLiteral("drugi"), QStringLiteral("prvi")}));
}

TEST_F(VirtualDisplay, WithoutAWindowManagerTheMappedWindowsCount)
{
    // No root property is set, so the titles must come from the windows themselves. "iznad" was
    // created last and lies on top, so it comes first; "skriven" is never mapped and is left out.
    window("ispod", {}, true);
    window("skriven", {}, false);
    window("iznad", {}, true);
    EXPECT_EQ(x11WindowTitles(display), (QStringList{QStringLiteral("iznad"), QStringLiteral("ispod")}));
}

}  // namespace

#endif
