// The platform of Linux and other X11 systems: XDG folders, xdg-style opening through Qt, the
// window manager's client list for window titles, and sysfs for removable media.

#ifndef _WIN32

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/linuxplatform.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

// xcb hands out replies allocated with malloc.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    // xcb_connect returns a connection object even when it fails, and that one must be released
    // through xcb_disconnect too.
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// One connection to an X server, closed with the object. Each query waits for its reply, and a
// failed one comes back as NONE or an empty value, so callers go on to their next choice without
// handling errors. Call ok() before anything else.
class X11 {
public:
    explicit X11(const QByteArray& display)
        : connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber))
    {
    }

    bool ok() const { return connection && !xcb_connection_has_error(connection.get()); }

    xcb_window_t root() const
    {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screenNumber && it.rem > 0; ++i)
            xcb_screen_next(&it);
        return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    // The 1 asks for existing atoms only: a name that no client has used yet gives XCB_ATOM_NONE
    // instead of being created on the server.
    xcb_atom_t atom(const char* name) const
    {
        const auto cookie = xcb_intern_atom(connection.get(), 1, uint16_t(qstrlen(name)), name);
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection.get(), cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray value;
    };

    Property property(xcb_window_t window, xcb_atom_t name) const
    {
        Property out;
        // An atom the server does not know cannot name a property, so the round trip is spared and
        // the result is empty.
        if (name == XCB_ATOM_NONE)
            return out;
        // The length counts 32-bit units, so at most 65536 * 4 = 262144 bytes arrive and a longer
        // value is cut there. Any type is accepted; the caller checks the type it gets back.
        const auto cookie =
            xcb_get_property(connection.get(), 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection.get(), cookie, nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return out;
        out.type = reply->type;
        // The bytes are copied because the reply that holds them is freed on return.
        out.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        return out;
    }

    // Reads a property as an array of 32-bit window ids: 12 bytes give three windows, and an
    // absent property gives none. The bytes are copied rather than cast, which makes no demand on
    // their alignment.
    std::vector<xcb_window_t> windows(xcb_window_t window, xcb_atom_t name) const
    {
        const Property p = property(window, name);
        std::vector<xcb_window_t> out(size_t(p.value.size()) / sizeof(xcb_window_t));
        if (!out.empty())
            std::memcpy(out.data(), p.value.constData(), out.size() * sizeof(xcb_window_t));
        return out;
    }

    // The mapped children of the root, from the top of the stacking order down.
    std::vector<xcb_window_t> mappedTopLevels(xcb_window_t root) const
    {
        std::vector<xcb_window_t> out;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), root), nullptr));
        if (!tree)
            return out;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        // The server lists children from bottom to top, hence the backward walk. A window may
        // vanish between the two requests; its reply is then null and it is skipped.
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
            const auto cookie = xcb_get_window_attributes(connection.get(), children[i]);
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection.get(), cookie, nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                out.push_back(children[i]);
        }
        return out;
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection;
    int screenNumber = 0;
};

}  // namespace

QStringList x11WindowTitles(const QByteArray& display)
{
    X11 x(display);
    if (!x.ok())
        return {};
    const xcb_window_t root = x.root();
    if (root == XCB_WINDOW_NONE)
        return {};

    // The stacking list runs bottom to top; the plain client list in the order of mapping.
    std::vector<xcb_window_t> order = x.windows(root, x.atom("_NET_CLIENT_LIST_STACKING"));
    // Each source is tried only when the one before gave no windows, whether the property is
    // missing or empty.
    if (order.empty())
        order = x.windows(root, x.atom("_NET_CLIENT_LIST"));
    // mappedTopLevels already starts at the top, so only the lists from the window manager are
    // turned round.
    if (order.empty())
        order = x.mappedTopLevels(root);
    else
        std::reverse(order.begin(), order.end());

    const std::vector<xcb_window_t> active = x.windows(root, x.atom("_NET_ACTIVE_WINDOW"));
    // Moves the active window to the front and keeps the others in order: with 30, 20, 10 and 20
    // active, the rotation gives 20, 30, 10. An active window that is not in the list changes
    // nothing.
    if (!active.empty()) {
        auto it = std::find(order.begin(), order.end(), active.front());
        if (it != order.end())
            std::rotate(order.begin(), it, it + 1);
    }

    const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    QStringList titles;
    for (const xcb_window_t w : order) {
        QString title;
        const auto name = x.property(w, netWmName);
        // When the server has no UTF8_STRING atom, utf8 is NONE and equals the type of a missing
        // property; the test for an empty value keeps that case out.
        if (name.type == utf8 && !name.value.isEmpty()) {
            title = QString::fromUtf8(name.value);
        } else {
            const auto legacy = x.property(w, XCB_ATOM_WM_NAME);
            // A legacy title of any type other than UTF8_STRING is read as Latin-1.
            title = legacy.type == utf8 ? QString::fromUtf8(legacy.value) : QString::fromLatin1(legacy.value);
        }
        // Windows without a title are dropped, so a position in the result is not a position in
        // the stacking order.
        if (!title.isEmpty())
            titles << title;
    }
    return titles;
}

bool isRemovableBlockDevice(const QString& device, const QString& sysRoot)
{
    // /dev/disk/by-label/STICK and the like lead to the device node itself.
    const QString node = QFileInfo(device).canonicalFilePath();
    // The canonical path is empty when the device node does not exist; the name is then taken from
    // the path as given, so /dev/sdb1 still yields sdb1.
    const QString name = QFileInfo(node.isEmpty() ? device : node).fileName();
    if (name.isEmpty())
        return false;

    // The class entry is a link into the device tree: for sdb1 it ends in .../block/sdb/sdb1. The
    // "partition" file there marks a partition, so its parent .../block/sdb is used, where the
    // "removable" file lies. A disk mounted whole has no such file and stays as it is.
    QString disk = QFileInfo(sysRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (disk.isEmpty())
        disk = sysRoot + QStringLiteral("/block/") + name;
    else if (QFileInfo::exists(disk + QStringLiteral("/partition")))
        disk = QFileInfo(disk).absolutePath();  // a partition lies in the folder of its disk

    QFile removable(disk + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return false;
    // The kernel ends the value with a newline, so "1\n" has to be trimmed before comparing.
    return removable.read(16).trimmed() == "1";
}

bool isNetworkFileSystemType(long long type)
{
    // The magic numbers of <linux/magic.h> and of the file systems that keep theirs to themselves.
    static constexpr unsigned long long remote[] = {
        0x6969,      // NFS
        0x517B,      // SMB (smbfs)
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x564C,      // NCP (NetWare)
        0x5346414F,  // AFS (OpenAFS)
        0x6B414653,  // AFS (kernel)
        0x73757245,  // Coda
        0x01021997,  // 9P (v9fs)
        0x00C36400,  // Ceph
        0x0BD00BD0,  // Lustre
        0x01161970,  // GFS2
        0x7461636F,  // OCFS2
        0x47504653,  // GPFS
        0x013111A8,  // IBRIX
        0x19830326,  // FhGFS / BeeGFS
    };
    // Where f_type is a signed 32-bit number, a value with the top bit set is widened with its
    // sign: 0xFF534D42 arrives as 0xFFFFFFFFFF534D42. Keeping the low 32 bits makes it match the
    // table again.
    const auto t = static_cast<unsigned long long>(type) & 0xFFFFFFFFULL;
    return std::find(std::begin(remote), std::end(remote), t) != std::end(remote);
}

namespace {

class LinuxPlatform : public Platform {
public:
    bool isWindows() const override { return false; }

    // An empty result means that the folder is not known here, is missing, or could not be made. A
    // path that is returned was an existing folder at that moment.
    QString specialFolder(Folder folder, bool create) const override
    {
        QString path;
        switch (folder) {
        case Folder::Desktop:
            path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            break;
        case Folder::Documents:
            path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            break;
        case Folder::ProgramFiles:
            path = QStringLiteral("/usr/bin");
            break;
        case Folder::Home:
            // $HOME, as every program of the system reads it; Qt falls back to the root when unset.
            path = qEnvironmentVariable("HOME");
            if (path.isEmpty())
                path = QDir::homePath();
            break;
        default:
            return {};
        }
        if (path.isEmpty())
            return {};
        // mkpath runs only when the folder is missing and create is set; it makes missing parents
        // as well.
        if (!QFileInfo(path).isDir() && !(create && QDir().mkpath(path)))
            return {};
        return path;
    }

    bool openWithAssociated(const QString& path, bool /*maximised: the desktop decides*/) override
    {
        // fromLocalFile keeps characters such as # and % as part of the file name, where parsing
        // the path as a URL would give them a meaning. True says the request was handed over, not
        // that the file was shown.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }

    ProgramResult runAndWait(const ProgramRun& run) override { return runWithQProcess(run); }

    QStringList windowTitles() const override { return x11WindowTitles(); }

    std::vector<Drive> removableDrives() const override
    {
        std::vector<Drive> drives;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!volume.isValid() || !volume.isReady())
                continue;
            const QString device = QString::fromLocal8Bit(volume.device());
            // Volumes without a device node, such as tmpfs, proc or a network share, are left out
            // before sysfs is asked.
            if (!device.startsWith(QLatin1String("/dev/")) || !isRemovableBlockDevice(device))
                continue;
            drives.push_back({volume.rootPath(), volume.name(), true});
        }
        return drives;
    }

    QString findProgram(const QString& name) const override { return QStandardPaths::findExecutable(name); }

    bool isNetworkFolder(const QString& path) const override
    {
        struct statfs info {};
        // A path that cannot be examined, for example one that does not exist, counts as not being
        // on the network.
        if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
            return false;
        return isNetworkFileSystemType(static_cast<long long>(info.f_type));
    }

    // A signal handler may only write to a pipe; the notifier brings the request into the event loop.
    void whenAskedToEnd(std::function<void()> handler) override
    {
        // Both are static because the signal handler is a plain function without captures and can
        // reach nothing else. They are therefore shared by the whole process.
        static int pipe[2] = {-1, -1};
        static std::function<void()> onEnd;
        onEnd = std::move(handler);
        // A later call only replaces the handler, as the signals are already wired. The socket
        // pair must exist before sigaction below, since the handler writes to it; close-on-exec
        // keeps it out of started programs.
        if (pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe) != 0)
            return;
        struct sigaction sa {};
        sa.sa_handler = [](int) {
            const char one = 1;
            [[maybe_unused]] const auto n = ::write(pipe[1], &one, 1);
        };
        sigemptyset(&sa.sa_mask);
        // System calls that the signal interrupts are resumed where the system allows it, instead
        // of failing with EINTR.
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGHUP, &sa, nullptr);
        // Needs the application object, which becomes the notifier's owner. A signal that comes
        // before the notifier exists is not lost: its byte waits in the socket.
        auto* notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char byte;
            // Takes one byte for each activation; with more waiting the notifier fires again, so
            // two signals can call the handler twice.
            [[maybe_unused]] const auto n = ::read(pipe[0], &byte, 1);
            if (onEnd)
                onEnd();
        });
    }
};

}  // namespace

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<LinuxPlatform>(); }

}  // namespace platform

#endif
