/*
 * Sets Qt's platform variable outside Windows unless it already holds a non-empty value.
 */
#include "platform/pageplatform.h"

#include <QByteArray>

namespace platform {

void choosePagePlatform()
{
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#endif
}

}  // namespace platform
