#include "shell/screens.h"

#include "computation/reportdialog.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.report = [](app::App& a, QWidget* p) { computation::kispisplace(a, p); };
    return s;
}

}  // namespace shell
