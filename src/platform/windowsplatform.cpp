// The platform of Windows: the shell's special folders, ShellExecute's "open", the window list
// of the desktop and the drive letters.

#ifdef _WIN32

#include "platform/platform.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h comes before the headers of the shell, which build on it.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <iterator>

namespace platform {
namespace {

LPCWSTR wide(const QString& text) { return reinterpret_cast<LPCWSTR>(text.utf16()); }

QString windowTitle(HWND window)
{
    wchar_t title[512];
    const int length = GetWindowTextW(window, title, int(std::size(title)));
    return length > 0 ? QString::fromWCharArray(title, length) : QString();
}

class WindowsPlatform : public Platform {
public:
    bool isWindows() const override { return true; }

    QString specialFolder(int number, bool create) const override
    {
        wchar_t path[MAX_PATH] = {};
        const int folder = number | (create ? CSIDL_FLAG_CREATE : 0);
        if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
            return {};
        return QString::fromWCharArray(path);
    }

    bool openWithAssociated(const QString& path, bool maximised) override
    {
        const QString file = QDir::toNativeSeparators(path);
        const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide(file), nullptr, nullptr,
                                               maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(result) > 32;  // ShellExecute's way of saying it worked
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        // QProcess quotes each argument for the program's command line; no shell is involved.
        return QProcess::startDetached(program, arguments);
    }

    ProgramResult runAndWait(const ProgramRun& run) override { return runWithQProcess(run); }

    QStringList windowTitles() const override
    {
        QStringList titles;
        const HWND active = GetForegroundWindow();
        if (active) {
            const QString title = windowTitle(active);
            if (!title.isEmpty())
                titles << title;
        }
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == active)
                continue;
            const QString title = windowTitle(w);
            if (!title.isEmpty())
                titles << title;
        }
        return titles;
    }

    std::vector<Drive> removableDrives() const override
    {
        // A card reader without a card must not bring up the system's "no disk" box.
        const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        std::vector<Drive> drives;
        const DWORD letters = GetLogicalDrives();
        for (int i = 0; i < 26; ++i) {
            if (!(letters & (DWORD(1) << i)))
                continue;
            const QString root = QStringLiteral("%1:\\").arg(QChar(u'A' + i));
            if (GetDriveTypeW(wide(root)) != DRIVE_REMOVABLE)
                continue;
            wchar_t label[MAX_PATH + 1] = {};
            QString name;
            if (GetVolumeInformationW(wide(root), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
                name = QString::fromWCharArray(label);
            drives.push_back({root, name, true});
        }
        SetErrorMode(previousMode);
        return drives;
    }

    QString findProgram(const QString& name) const override { return QStandardPaths::findExecutable(name); }

    // A UNC path (\\server\share) or a drive letter mapped to a share.
    bool isNetworkFolder(const QString& path) const override
    {
        const QString native = QDir::toNativeSeparators(QDir(path).absolutePath());
        if (native.startsWith(QLatin1String("\\\\")))
            return true;
        wchar_t root[MAX_PATH + 1] = {};
        if (!GetVolumePathNameW(wide(native), root, MAX_PATH + 1))
            return false;
        const QString volume = QString::fromWCharArray(root);
        return volume.startsWith(QLatin1String("\\\\")) || GetDriveTypeW(root) == DRIVE_REMOTE;
    }

    // On Windows the end of the session reaches the program through Qt's commitDataRequest.
    void whenAskedToEnd(std::function<void()> handler) override { onEnd = std::move(handler); }

private:
    std::function<void()> onEnd;
};

}  // namespace

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace platform

#endif
