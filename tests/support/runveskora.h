#pragma once
// The program run as a user runs it from a shell: the veskora binary of this build in a child
// process, its exit code and what it printed. Without a display by default: a command that asked
// for a window system would then fail, as it would on a server.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing_support {

struct ProgramOutcome {
    bool ended = false;  // false when it had to be killed after the time-out
    int code = -1;       // -1 when it did not end normally
    QString out, err;
};

struct RunOptions {
    QString workdir;                  // the current folder of the child; empty: this process's
    QProcessEnvironment environment;  // set on top of this process's environment
    QStringList unset{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
    // > 0: the disk is full past that many bytes of a file (on Windows the small drive is left
    // with that many bytes free while the child runs, so its working folder must lie there)
    qint64 fileSizeLimit = 0;
    int timeoutMs = 60000;
};

// Runs veskora with arguments; a run that does not end in time is killed and fails the test.
ProgramOutcome runVeskora(const QStringList& arguments, const RunOptions& options = {});

// Gives a child the user's home folder in the variable its system's platform reads it from:
// HOME on Linux, USERPROFILE on Windows.
void giveHome(QProcessEnvironment& environment, const QString& home);

// The same for this process, until the end of the scope.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    bool had_;
    QByteArray old_;
};

}  // namespace testing_support
