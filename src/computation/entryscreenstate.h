#pragma once
// What the practice-days entry screens keep while the program runs: the shell holds it, the
// computation buttons of the main menu prepare it, and every entry screen gets it through
// EntryScreenLinks.

#include "app/app.h"
#include "app/choices.h"

#include <QString>
#include <vector>

namespace computation {

struct EntryScreenState {
    QString sobr;                                           // the period the buttons opened: "0108" or "0912"
    app::EntryView prometorder = app::EntryView::Overview;  // the view, shared by both periods' screens
    std::vector<app::ChoiceRow> arcov;                      // the pupil pick list's rows
};

}  // namespace computation
