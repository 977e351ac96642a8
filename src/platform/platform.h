#pragma once
// What the operating system gives the program: special folders, removable drives, the titles of
// open windows, opening a file with its associated program and starting a program. One interface;
// one implementation per system, and a recording one for the tests, so no subsystem makes a system
// call of its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The special folders the program asks for; each system maps them to its own (Windows: its known
// folder ids).
enum class Folder {
    Desktop,
    Documents,
    ProgramFiles,
    Home,  // the user's own folder: $HOME on Linux; %USERPROFILE% when set on Windows, else the profile
};

struct Drive {
    QString root;  // "E:\" on Windows, a mount point elsewhere
    QString label;
    bool removable = false;
};

// A program run to its end: what to start, and how long to wait for it.
struct ProgramRun {
    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout{std::chrono::minutes(2)};
    QStringList environment;  // NAME=value entries set over the program's own environment
};

struct ProgramResult {
    enum class End {
        Finished,    // it ended by itself; exitCode says how
        Crashed,     // it died of a signal or an unhandled fault
        TimedOut,    // it ran past the time-out and was stopped, with all it started
        NotStarted,  // it could not be started; problem says why
    };
    End end = End::NotStarted;
    int exitCode = -1;
    QByteArray output;  // standard output
    QByteArray errors;  // standard error
    QString problem;
};

class Platform {
public:
    virtual ~Platform() = default;

    // True where drive letters, "C:\PROGRAM FILES" and the Office candidate paths make sense.
    virtual bool isWindows() const = 0;

    // The path of a special folder, or empty; with create, a missing folder is made.
    virtual QString specialFolder(Folder folder, bool create = false) const = 0;

    // Opens a file with the program associated with its type; false when that failed.
    virtual bool openWithAssociated(const QString& path, bool maximised) = 0;

    // Starts a program with an argument list, without waiting and without a shell.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // Starts a program with an argument list, without a shell, and waits for it to end; a program
    // still running at the time-out is stopped.
    virtual ProgramResult runAndWait(const ProgramRun& run) = 0;

    // Titles of the open top-level windows, the active one first, then down the window order.
    virtual QStringList windowTitles() const = 0;

    // Removable media (memory sticks) present now.
    virtual std::vector<Drive> removableDrives() const = 0;

    // Finds a program on the search path, empty when it is not installed.
    virtual QString findProgram(const QString& name) const = 0;

    // True when the folder lies on a network file system (a shared drive over SMB or NFS and the
    // like), where a database journal kept in shared memory is not safe.
    virtual bool isNetworkFolder(const QString& path) const = 0;

    // Calls handler, from the event loop, when the operating system asks the program to end
    // (a termination signal; the end of the session arrives through Qt as well).
    virtual void whenAskedToEnd(std::function<void()> handler) = 0;
};

// The implementation for the system the program was built on.
std::unique_ptr<Platform> makeSystemPlatform();

// runAndWait as both systems' platforms do it, through QProcess.
ProgramResult runWithQProcess(const ProgramRun& run);

// The tests' implementation: it records every call instead of acting, and answers from fields.
class RecordingPlatform : public Platform {
public:
    struct Call {
        QString what;  // "open", "start" or "run"
        QString program;
        QStringList arguments;
        bool maximised = false;
    };

    bool windows = false;
    QStringList titles;
    std::vector<Drive> drives;
    QString desktop, documents, programFiles, home;
    std::vector<Call> calls;
    QStringList programsOnPath;  // names findProgram knows, each answered as /usr/bin/NAME
    bool networkFolder = false;  // what isNetworkFolder answers for every folder
    QStringList unopenable;      // paths that openWithAssociated records but fails to open

    bool isWindows() const override { return windows; }
    QString specialFolder(Folder folder, bool create = false) const override;
    bool openWithAssociated(const QString& path, bool maximised) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    // Records the run and answers with answerRun; without one, as a program that cannot be started.
    ProgramResult runAndWait(const ProgramRun& run) override;
    std::function<ProgramResult(const ProgramRun&)> answerRun;
    QStringList windowTitles() const override { return titles; }
    std::vector<Drive> removableDrives() const override { return drives; }
    QString findProgram(const QString& name) const override;
    bool isNetworkFolder(const QString&) const override { return networkFolder; }
    void whenAskedToEnd(std::function<void()> handler) override { askedToEnd = std::move(handler); }
    std::function<void()> askedToEnd;  // a test calls it as the system would
};

}  // namespace platform
