#include "shell/screens.h"

#include "pupils/pupillist.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.pupilList = [](app::App& a, QWidget* p, int half) { pupils::openPupilList(a, p, half); };
    return s;
}

}  // namespace shell
