#include "filesizelimit.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace testing_support {

#ifdef _WIN32
struct FileSizeLimit::Saved {};
FileSizeLimit::FileSizeLimit(qint64) {}
FileSizeLimit::~FileSizeLimit() = default;
bool fileSizeLimitAvailable() { return false; }
void limitFileSizeOfChild(QProcess&, qint64) {}
#else
bool fileSizeLimitAvailable() { return true; }

struct FileSizeLimit::Saved {
    rlimit limit{};
    struct sigaction action {};
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : saved(std::make_unique<Saved>())
{
    ::getrlimit(RLIMIT_FSIZE, &saved->limit);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved->action);
    rlimit limit = saved->limit;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved->limit);
    ::sigaction(SIGXFSZ, &saved->action, nullptr);
}

void limitFileSizeOfChild(QProcess& process, qint64 bytes)
{
    process.setChildProcessModifier([bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

#endif

}  // namespace testing_support
