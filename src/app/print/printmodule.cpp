// The printer and its dialog, built as the module veskora_print that app/printer.cpp loads at the
// first print: Qt's print support is then no part of the program's start.

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT QPrinter* veskoraMakePrinter() { return new QPrinter(QPrinter::HighResolution); }

extern "C" Q_DECL_EXPORT void veskoraDeletePrinter(QPrinter* printer) { delete printer; }

extern "C" Q_DECL_EXPORT bool veskoraRunPrintDialog(QPrinter* printer, QWidget* parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
