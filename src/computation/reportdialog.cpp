/*
 * Builds the modal print dialog, whose buttons run actions handed in as callbacks, and opens it
 * with the actions of the yearly report or of one half-year print. A click goes to run(), which
 * lets one action through at a time, wraps it in app.step and then closes the dialog. The line
 * style and viewer are bound to settings, so the actions receive no choices from the dialog. The
 * opening functions keep the dialog on their stack and wait in exec(), so what the callbacks
 * capture by reference outlives the clicks.
 */
#include "computation/reportdialog.h"
#include "app/halflabel.h"
#include "app/screencolour.h"
#include "app/screenkit.h"

#include "app/app.h"
#include "computation/halfyearprint.h"
#include "computation/workbookfill.h"
#include "computation/yearlyreport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace computation {

PrintDialog::PrintDialog(app::App& a, Actions acts, QWidget* parent)
    : QDialog(parent), app(a), actions(std::move(acts))
{
    setWindowTitle(QStringLiteral("ispis"));
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja3"));

    auto* layout = new QHBoxLayout(this);
    auto* buttons = new QVBoxLayout;
    if (actions.half)
        buttons->addWidget(app::halfOfYearLabel(*actions.half, this));
    write_ = new QPushButton(QStringLiteral("piši"), this);
    buttons->addWidget(write_);
    // The callback is read from the member at click time; the parameter acts has been moved from
    // and must not be used in this body.
    connect(write_, &QPushButton::clicked, this, [this] { run(actions.write); });
    // An empty std::function tests as false, which is how the half-year print gets a dialog
    // without this button.
    if (actions.workbook) {
        workbook_ = new QPushButton(QStringLiteral("popuni excel obrazac"), this);
        buttons->addWidget(workbook_);
        connect(workbook_, &QPushButton::clicked, this, [this] { run(actions.workbook); });
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* options = new QVBoxLayout;
    lineStyles_ = app::boundOptions(app, QStringLiteral("korcrte"), QString(),
                                    {QStringLiteral("mreža"), QStringLiteral("vodoravne crte"),
                                     QStringLiteral("okomite crte"), QStringLiteral("bez crta"),
                                     QStringLiteral("stisnuto")},
                                    this, options);
    layout->addLayout(options);
    auto* viewerOptions = new QVBoxLayout;
    viewers_ =
        app::boundOptions(app, QStringLiteral("korpr_kispisplace"), QString(),
                          {QStringLiteral("default browser"), QStringLiteral("word"), QStringLiteral("excel"),
                           QStringLiteral("k-meleon"), QStringLiteral("firefox")},
                          this, viewerOptions);
    layout->addLayout(viewerOptions);
}

void PrintDialog::run(const std::function<void(PrintDialog&)>& action)
{
    // A second click while a print runs (the viewer's pause keeps painting) starts nothing.
    if (running)
        return;
    running = true;
    app.step(QStringLiteral("kispisplace.start."), [&] { action(*this); });
    running = false;
    // The result of the step is not looked at: once it returns, the dialog closes whether or not
    // the action succeeded.
    accept();
}

void openYearlyReportDialog(app::App& app, QWidget* parent)
{
    PrintDialog::Actions actions;
    actions.write = [&app](PrintDialog&) {
        // The report is opened only when the step that writes it returned true.
        if (app.step(QStringLiteral("kispisplace.pisi."), [&] { writeYearlyReport(app); }))
            app.step(QStringLiteral("kispisplace.pregled."), [&] { openYearlyReport(app); });
        // Stands outside the condition, so promet gets the order pozicija after an unsuccessful
        // write as well.
        app.step(QStringLiteral("kispisplace.poredak."),
                 [&] { app.store.table(QStringLiteral("promet")).setOrder(QStringLiteral("pozicija")); });
    };
    actions.workbook = [&app](PrintDialog& dialog) {
        // The caption serves as the progress display: it shows the code last handed to the
        // callback and is cleared when the filling returns.
        chooseAndFillWorkbook(app, [&dialog](const QString& code) { dialog.setWindowTitle(code); });
        dialog.setWindowTitle(QString());
    };
    PrintDialog dialog(app, std::move(actions), parent);
    dialog.exec();
}

void openHalfYearPrintDialog(app::App& app, QWidget* parent, app::Half half)
{
    // The half's number keeps the step names of the two half-year prints apart.
    const QString name = QStringLiteral("kispisplace%1.").arg(app::halfYear(half).number);
    PrintDialog::Actions actions;
    actions.half = half;
    // half and name are copied into the callback, while app is held by reference.
    actions.write = [&app, half, name](PrintDialog&) {
        if (app.step(name + QStringLiteral("pisi."), [&] { writeHalfYearPrint(app, half); }))
            app.step(name + QStringLiteral("pregled."), [&] { openHalfYearPrint(app, half); });
    };
    PrintDialog dialog(app, std::move(actions), parent);
    dialog.exec();
}

}  // namespace computation
