#include "shell/screens.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    return s;
}

}  // namespace shell
