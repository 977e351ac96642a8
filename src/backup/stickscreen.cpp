/*
 * Builds the modal dialog behind both stick runs and starts the run it was opened for. The chosen
 * stick lives in the setting korstick: the constructor lets stickDrives correct it, shows it in a
 * list or a text field, and writes each change straight back. The run button passes the home
 * folder, the question and the progress display to copyToStick or loadFromStick, which read
 * korstick themselves. The run happens inside the button's click handler, so the dialog stays open
 * until it returns.
 */
#include "backup/stickscreen.h"

#include "app/app.h"
#include "app/screencolour.h"
#include "backup/stick.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace backup {

StickScreen::StickScreen(app::App& a, StickDirection d, QWidget* parent)
    : QDialog(parent), app(a), direction(d)
{
    const bool toStick = direction == StickDirection::ToStick;
    setObjectName(toStick ? QStringLiteral("kstick") : QStringLiteral("kstick1"));
    setWindowTitle(toStick ? QStringLiteral("SNIMANJE NA STICK") : QStringLiteral("UČITAVANJE SA STICKA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box
    setModal(true);
    setAutoFillBackground(true);
    app::paintBackground(*this, app, QStringLiteral("boja1"));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("oznaka sticka:"), this));
    app::Settings& s = app.settings;
    const QString name = QStringLiteral("korstick");
    if (toStick) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        // Must come before korstick is read below: stickDrives replaces a value that is neither a
        // listed drive nor an existing folder.
        const QStringList drives = stickDrives(app.os(), s);
        // Without a removable drive found (a stick the system mounts elsewhere, a card reader), the
        // folder of the stick is typed, as on the load screen.
        if (app.os().removableDrives().empty()) {
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
            list->lineEdit()->setPlaceholderText(QStringLiteral("stick nije pronađen: upišite njegovu mapu"));
        }
        list->addItems(drives);
        list->setCurrentText(s.text(name));
        // setCurrentText selects only listed entries in a list that can't be edited. With korstick
        // "/mnt/x" and the drive "/media/a", the list would go on showing "/media/a" while the run
        // used "/mnt/x".
        if (!list->isEditable()
            && list->currentText()
                   != s.text(name)) {  // a fixed folder that stays chosen without being listed
            list->insertItem(0, s.text(name));
            list->setCurrentIndex(0);
        }
        // Connected only after the list is filled: addItems selects the first entry, and that
        // signal would overwrite korstick.
        connect(list, &QComboBox::currentTextChanged, this, [&s, name](const QString& t) { s.set(name, t); });
        row->addWidget(list, 1);
    } else {
        // Called for its effect on korstick alone; the returned list isn't needed for a typed
        // folder.
        stickDrives(app.os(), s);
        auto* field = new QLineEdit(s.text(name), this);
        field->setObjectName(name);
        connect(field, &QLineEdit::textEdited, this, [&s, name](const QString& t) { s.set(name, t); });
        row->addWidget(field, 1);
    }
    layout->addLayout(row);
    progress = new QLabel(this);
    progress->setObjectName(QStringLiteral("progress"));
    layout->addWidget(progress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* next = new QPushButton(QStringLiteral("Dalje"), this);
    // With autoDefault off on both buttons, Enter in the field doesn't start a run.
    next->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, &StickScreen::runCopy);
    auto* close = new QPushButton(QStringLiteral("X"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(next);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(460, 160);
}

QString StickScreen::progressText() const { return progress->text(); }

void StickScreen::runCopy()
{
    StickRun run;
    run.home = app.os().specialFolder(platform::Folder::Home);
    run.confirm = [this](const QString& question) { return app.ui().stopu(question); };
    // The run occupies the interface's own thread, so pending events are handled here to get the
    // text painted. User input is held back, so a click can't start a second run inside the first.
    run.progress = [this](const QString& text) {
        progress->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    setEnabled(false);
    if (direction == StickDirection::ToStick)
        copyToStick(app, run);
    else
        loadFromStick(app, run);
    setEnabled(true);
}

void openStickCopy(app::App& app, QWidget* parent)
{
    StickScreen screen(app, StickDirection::ToStick, parent);
    screen.exec();
}

void openStickLoad(app::App& app, QWidget* parent)
{
    StickScreen screen(app, StickDirection::FromStick, parent);
    screen.exec();
}

}  // namespace backup
