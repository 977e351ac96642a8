#pragma once
// The program's icon, drawn for it in several sizes; every window of the program shows it.

#include <QIcon>

namespace app {

QIcon programIcon();

}  // namespace app
