#pragma once
// The printer of a printout drawn on paper (the registration form) and the system's printer
// dialog. Both come from the module veskora_print, loaded at the first print, so that Qt's print
// support is no part of the start-up. A missing module is a platform::Refusal naming it.

#include <QPrinter>
#include <memory>

class QWidget;

namespace app {

struct PrinterRelease {
    void operator()(QPrinter* printer) const;
};
using Printer = std::unique_ptr<QPrinter, PrinterRelease>;

// A printer in high resolution, not yet set up.
Printer makePrinter();

// The printer dialog over parent sets up printer; false when it was cancelled.
bool runPrintDialog(QPrinter& printer, QWidget* parent);

}  // namespace app
