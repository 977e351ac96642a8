#include "app/programicon.h"

// The icons are compiled into a static library: their resources must be pulled in by name.
static void initIconResources() { Q_INIT_RESOURCE(data); }

namespace app {

QIcon programIcon()
{
    initIconResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/veskora-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace app
