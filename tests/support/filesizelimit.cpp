/*
 * Makes writes fail at a chosen size, with one implementation per platform picked by the
 * preprocessor. On Windows FileSizeLimit writes a filler file until the drive's free space has
 * shrunk to the wanted amount, and its destructor deletes the file. Elsewhere it lowers the
 * process's own limit and ignores the signal, and its destructor puts both back. FullDiskPlace
 * comes before either, since folderTemplate says where the test's files must lie.
 */
#include "filesizelimit.h"

#include <QCoreApplication>
#include <QDir>

#ifdef _WIN32
#include <QFile>
#include <QStorageInfo>
#include <windows.h>

#include <string>
#else
#include <csignal>
#include <sys/resource.h>
#endif

namespace testing_support {

#ifdef _WIN32
namespace {

// Takes exactly a letter and a colon: "S:" gives "S:/", while "S", "S:/" or a drive that does not
// exist gives an empty string.
QString driveRoot(const char* variable)
{
    const QString letter = qEnvironmentVariable(variable).trimmed();
    if (letter.size() != 2 || letter[1] != u':')
        return {};
    const QString root = letter + u'/';
    return QDir(root).exists() ? root : QString();
}

}  // namespace

QString smallDrive() { return driveRoot("VESKORA_SMALL_DRIVE"); }
QString readOnlyViewOfSmallDrive() { return driveRoot("VESKORA_READONLY_DRIVE"); }

bool fileSizeLimitAvailable() { return !smallDrive().isEmpty(); }

struct FileSizeLimit::Saved {
    QString filler;
};

// The filler is written, not only sized: a file set to a length holds no blocks of the drive.
// The drive's count of free bytes decides, so that the filler's own blocks count too.
FileSizeLimit::FileSizeLimit(qint64 bytes) : saved(std::make_unique<Saved>())
{
    const QString root = smallDrive();
    // The filler name is still empty here, which tells the destructor that there is nothing to
    // remove.
    if (root.isEmpty())
        return;
    saved->filler = root + QStringLiteral("veskora-filler.bin");
    QStorageInfo drive(root);
    const qint64 block = drive.blockSize() > 0 ? drive.blockSize() : 4096;
    // Rounds down to whole blocks: 10000 bytes with blocks of 4096 keep 8192 free.
    const qint64 keep = bytes / block * block;
    QFile filler(saved->filler);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray chunk(1 << 20, '\0');
    // Writing the filler may use more or less space than its length, so each round measures the
    // drive again. Eight rounds bound the loop if the target is never met.
    for (int round = 0; round < 8; ++round) {
        drive.refresh();
        qint64 left = drive.bytesAvailable() - keep;
        if (left <= 0)
            break;
        while (left > 0) {
            const qint64 written = filler.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
            if (written <= 0 || !filler.flush())
                break;
            left -= written;
        }
    }
    filler.close();
}

FileSizeLimit::~FileSizeLimit()
{
    if (!saved->filler.isEmpty())
        QFile::remove(saved->filler);
}

// The turn is a file of the system's temporary folder held open without sharing: the next test
// waits until it is closed, which the system does for a test that ends in any way.
struct FullDiskPlace::Turn {
    HANDLE held = INVALID_HANDLE_VALUE;
    ~Turn()
    {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
    }
};

FullDiskPlace::FullDiskPlace() : turn(std::make_unique<Turn>())
{
    const std::wstring name =
        QDir::toNativeSeparators(QDir::temp().filePath(QStringLiteral("veskora-small-drive.turn")))
            .toStdWString();
    for (;;) {
        turn->held = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a sharing violation means that another holder has the turn. Any other error ends
        // the wait with an invalid handle, which ~Turn leaves alone.
        if (turn->held != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(50);
    }
}

QString FullDiskPlace::folderTemplate() const
{
    const QString root = smallDrive();
    return (root.isEmpty() ? QDir::tempPath() + u'/' : root) + QStringLiteral("veskora-XXXXXX");
}

void limitFileSizeOfChild(QProcess&, qint64) {}
#else
bool fileSizeLimitAvailable() { return true; }

struct FullDiskPlace::Turn {};

struct FileSizeLimit::Saved {
    rlimit limit{};
    struct sigaction action {};
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : saved(std::make_unique<Saved>())
{
    ::getrlimit(RLIMIT_FSIZE, &saved->limit);
    struct sigaction ignore {};
    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit
    // drops. The destructor goes the other way round and raises the limit first.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved->action);
    rlimit limit = saved->limit;
    // Only the soft limit changes; the untouched hard limit lets the destructor raise it again
    // without root.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved->limit);
    ::sigaction(SIGXFSZ, &saved->action, nullptr);
}

FullDiskPlace::FullDiskPlace() = default;

// The template a QTemporaryDir takes by default.
QString FullDiskPlace::folderTemplate() const
{
    const QString name = QCoreApplication::applicationName();
    return QDir::tempPath() + u'/' + (name.isEmpty() ? QStringLiteral("qt_temp") : name)
           + QStringLiteral("-XXXXXX");
}

void limitFileSizeOfChild(QProcess& process, qint64 bytes)
{
    // Runs in the child between fork and exec, after this function has returned, hence the copy of
    // bytes. Both the limit and an ignored signal survive exec, so the started program inherits
    // them.
    process.setChildProcessModifier([bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

#endif

FullDiskPlace::~FullDiskPlace() = default;

}  // namespace testing_support
