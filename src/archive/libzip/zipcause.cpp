#include "archive/libzip/zipcause.h"

#include "platform/causes.h"

#include <zip.h>

namespace archive {

QString zipErrorText(zip_error* error)
{
    const QString own = QString::fromLocal8Bit(zip_error_strerror(error));
    if (zip_error_system_type(error) != ZIP_ET_SYS)
        return own;
    const int code = zip_error_code_system(error);
    platform::Cause cause = platform::causeOfSystemError(code);
#ifdef _WIN32
    // libzip on Windows hands a system code it has no errno for on as 10000 + the code; a write
    // it found short without any code (WriteFile wrote what the disk had room for) is a full disk.
    if (code >= 10000)
        cause = code == 10000 && zip_error_code_zip(error) == ZIP_ER_WRITE
                    ? platform::Cause::DiskFull
                    : platform::causeOfWindowsError(static_cast<unsigned long>(code - 10000));
#endif
    return cause == platform::Cause::Other ? own : platform::explainCause(cause, own);
}

}  // namespace archive
