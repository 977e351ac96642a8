/*
 * Forwards printer work to three functions looked up by name in a separately loaded module. The
 * first call that needs one looks up all three, and later calls reuse the pointers.
 */
#include "app/printer.h"

#include "platform/modules.h"
#include "platform/refusal.h"

#include <mutex>

namespace app {
namespace {

struct PrintModule {
    QPrinter* (*make)() = nullptr;
    void (*release)(QPrinter*) = nullptr;
    bool (*dialog)(QPrinter*, QWidget*) = nullptr;
};

const PrintModule& module()
{
    static PrintModule loaded;
    static QString error;
    static std::once_flag once;
    std::call_once(once, [] {
        const auto entry = [](const char* symbol) {
            const platform::LoadedEntry found =
                platform::loadModuleEntry(QStringLiteral("veskora_print"), symbol);
            // Keeps the text of the first failed lookup; later failures don't overwrite it.
            if (!found.entry && error.isEmpty())
                error = found.error;
            return found.entry;
        };
        loaded.make = reinterpret_cast<QPrinter* (*)()>(entry("veskoraMakePrinter"));
        loaded.release = reinterpret_cast<void (*)(QPrinter*)>(entry("veskoraDeletePrinter"));
        loaded.dialog = reinterpret_cast<bool (*)(QPrinter*, QWidget*)>(entry("veskoraRunPrintDialog"));
    });
    // Checked on each call, outside call_once: after a failed lookup, later calls are refused too,
    // without a new attempt and before a null pointer could be called.
    if (!loaded.make || !loaded.release || !loaded.dialog)
        platform::refuse(
            QStringLiteral("Ispis nije moguć: modul programa za ispis (veskora_print) nije učitan: %1")
                .arg(error));
    return loaded;
}

}  // namespace

// The printer is deleted by the module that created it, so new and delete stay in the same binary.
void PrinterRelease::operator()(QPrinter* printer) const { module().release(printer); }

Printer makePrinter() { return Printer(module().make()); }

bool runPrintDialog(QPrinter& printer, QWidget* parent) { return module().dialog(&printer, parent); }

}  // namespace app
