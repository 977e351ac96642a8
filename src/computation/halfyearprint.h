#pragma once
// The half-year print of a computation period: the dialog kispisplace1 / kispisplace2 and the page
// ispisplace.html in the period's folder ("0108" or "0912").

class QWidget;
namespace app { class App; }

namespace computation {

// Opens the print dialog of the period (half 1: "0108", half 2: "0912"); the entry screen calls it
// from "ispis obračuna" and stands on the same row afterwards.
void kispisplace(app::App& app, QWidget* parent, int half);

}  // namespace computation
