#include "shell/screens.h"

#include "computation/entryscreen.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.computation = [](app::App& a, QWidget* p, int half) { computation::openEntryScreen(a, p, half); };
    return s;
}

}  // namespace shell
