// The platform of Windows: the shell's known folders, ShellExecute's "open", CreateProcess with a
// quoted command line, the desktop's window list and the drive letters.

#ifdef _WIN32

#include "platform/windowsplatform.h"

#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h comes before the headers of the shell, which build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <iterator>
#include <vector>

namespace platform {
namespace {

LPCWSTR wide(const QString& text) { return reinterpret_cast<LPCWSTR>(text.utf16()); }

QString windowTitle(HWND window)
{
    wchar_t title[512];
    const int length = GetWindowTextW(window, title, int(std::size(title)));
    return length > 0 ? QString::fromWCharArray(title, length) : QString();
}

// One argument as the C runtime reads it back: backslashes are literal except before a quote,
// where each one is doubled, and the quote itself is escaped.
QString quoted(const QString& argument)
{
    if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \t\n\v\"]"))))
        return argument;
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"')
            out += QString(backslashes * 2 + 1, u'\\');
        else
            out += QString(backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    out += QString(backslashes * 2, u'\\');  // before the closing quote
    out += u'"';
    return out;
}

// Gathers the titled, visible top-level windows in the order EnumWindows gives: the window order
// of the desktop, from the top down.
BOOL CALLBACK collectWindow(HWND window, LPARAM list)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

class WindowsPlatform : public Platform {
public:
    bool isWindows() const override { return true; }

    QString specialFolder(Folder which, bool create) const override
    {
        if (which == Folder::Home) {
            // %USERPROFILE% where it names a folder: the home that Windows programs read and a
            // session may set; else the shell's profile folder.
            const QString profile = QDir::fromNativeSeparators(qEnvironmentVariable("USERPROFILE"));
            if (!profile.isEmpty() && QFileInfo(profile).isAbsolute() && QFileInfo(profile).isDir())
                return QDir::cleanPath(profile);
        }
        const KNOWNFOLDERID* id = nullptr;
        switch (which) {
        case Folder::Desktop:
            id = &FOLDERID_Desktop;
            break;
        case Folder::Documents:
            id = &FOLDERID_Documents;
            break;
        case Folder::ProgramFiles:
            id = &FOLDERID_ProgramFiles;
            break;
        case Folder::Home:
            id = &FOLDERID_Profile;
            break;
        default:
            return {};
        }
        PWSTR path = nullptr;
        const HRESULT result =
            SHGetKnownFolderPath(*id, DWORD(create ? KF_FLAG_CREATE : KF_FLAG_DEFAULT), nullptr, &path);
        QString folder;
        if (SUCCEEDED(result) && path)
            folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
        CoTaskMemFree(path);  // the shell allocates the path even when it fails
        if (folder.isEmpty() || (!create && !QFileInfo(folder).isDir()))
            return {};
        return folder;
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
        const QString native = QDir::toNativeSeparators(program);
        // CreateProcessW may write into the command line, so it gets a copy of its own.
        std::wstring commandLine = windowsCommandLine(native, arguments).toStdWString();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        const QString found =
            QFileInfo(program).isAbsolute() || program.contains(u'/') || program.contains(u'\\')
                ? native
                : QDir::toNativeSeparators(QStandardPaths::findExecutable(program));
        if (found.isEmpty())
            return false;
        if (!CreateProcessW(wide(found), commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                            &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    ProgramResult runAndWait(const ProgramRun& run) override { return runWithQProcess(run); }

    QStringList windowTitles() const override
    {
        std::vector<HWND> windows;
        EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
        QStringList titles;
        const HWND active = GetForegroundWindow();
        if (active) {
            const QString title = windowTitle(active);
            if (!title.isEmpty())
                titles << title;
        }
        for (const HWND w : windows) {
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
            if (driveKind(root) != DriveKind::Removable)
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
        return volume.startsWith(QLatin1String("\\\\")) || driveKind(volume) == DriveKind::Network;
    }

    // On Windows the end of the session reaches the program through Qt's commitDataRequest.
    void whenAskedToEnd(std::function<void()> handler) override { onEnd = std::move(handler); }

private:
    std::function<void()> onEnd;
};

}  // namespace

QString windowsCommandLine(const QString& program, const QStringList& arguments)
{
    // The program's own name is read by other rules (no backslash escapes): it is only ever quoted.
    QString line = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + quoted(argument);
    return line;
}

DriveKind driveKind(const QString& root)
{
    QString r = QDir::toNativeSeparators(root);
    if (!r.endsWith(u'\\'))
        r += u'\\';
    switch (GetDriveTypeW(wide(r))) {
    case DRIVE_REMOVABLE:
        return DriveKind::Removable;
    case DRIVE_FIXED:
        return DriveKind::Fixed;
    case DRIVE_REMOTE:
        return DriveKind::Network;
    case DRIVE_CDROM:
        return DriveKind::Disc;
    case DRIVE_RAMDISK:
        return DriveKind::Memory;
    case DRIVE_NO_ROOT_DIR:
        return DriveKind::Missing;
    default:
        return DriveKind::Unknown;
    }
}

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace platform

#endif
