#include "archive/libzip/zipcause.h"

#include "platform/causes.h"

#include <zip.h>

namespace archive {

QString zipErrorText(zip_error* error)
{
    const QString own = QString::fromLocal8Bit(zip_error_strerror(error));
    if (zip_error_system_type(error) != ZIP_ET_SYS)
        return own;
    const platform::Cause cause = platform::causeOfSystemError(zip_error_code_system(error));
    return cause == platform::Cause::Other ? own : platform::explainCause(cause, own);
}

}  // namespace archive
