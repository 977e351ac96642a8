// The pages "veze" (memory stick, comparison with the registry) and "zaštita podataka" (backups).
// Their actions belong to the stick copy, the registry import and the backup archives and come
// through the screen's links; a button without its link stays disabled. The settings of the
// backup page are bound like every other field of the screen.

#include "settings/settingsfields.h"
#include "settings/settingspages.h"
#include "settings/settingsscreen.h"

#include "app/app.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace settings {
namespace {

QPushButton* laterAction(const QString& caption, const QString& objectName, QWidget* page)
{
    auto* button = new QPushButton(caption, page);
    button->setObjectName(objectName);
    button->setEnabled(false);
    return button;
}

// A button that runs its link; for the stick, the settings screen closes after it without its save.
QPushButton* linkedAction(app::App& app, const QString& caption, const QString& objectName,
                          const SettingsLink& link, bool closesScreen, QWidget* page)
{
    QPushButton* button = laterAction(caption, objectName, page);
    if (!link)
        return button;
    button->setEnabled(true);
    QObject::connect(button, &QPushButton::clicked, page, [&app, link, closesScreen, page] {
        link(app, page->window());
        if (closesScreen)
            if (auto* screen = qobject_cast<QDialog*>(page->window()))
                screen->reject();
    });
    return button;
}

QCheckBox* boundCheck(app::Settings& s, const QString& caption, const QString& name, QWidget* page)
{
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(name);
    box->setChecked(s.flag(name));
    QObject::connect(box, &QCheckBox::toggled, box, [&s, name](bool on) { s.set(name, on); });
    return box;
}

// The comparison with the registry from the page "veze": the status text shows the line being
// read and a bar the share done. The screen takes no input meanwhile but keeps painting: events
// are let through every few tens of milliseconds.
void compareFromPage(app::App& app, const SettingsLinks& links, app::Half half, QLabel* status,
                     QProgressBar* bar)
{
    QWidget* screen = status->window();
    bool busy = false;
    QElapsedTimer sinceEvents;
    const auto show = [&](const QString& line, int done, int total) {
        status->setText(line);
        const bool first = !busy;
        if (first) {
            busy = true;
            screen->setEnabled(false);
            bar->setRange(0, std::max(total, 1));
            bar->show();
            sinceEvents.start();
        }
        if (first || sinceEvents.elapsed() >= 40 || done == total) {
            bar->setValue(done);
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    };
    QString summary;
    app.step(QStringLiteral("POSTAVKE.veze.usporedi%1.").arg(app::halfYear(half).number),
             [&] { summary = links.compareWithRegistry(app, half, show); });
    status->setText(summary);  // what was done, as the command prints it; empty when nothing was
    bar->hide();
    screen->setEnabled(true);
}

}  // namespace

QWidget* linksPage(app::App& app, const SettingsLinks& links, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(linkedAction(app, QStringLiteral("kopiranje podataka NA memory stick"),
                                   QStringLiteral("stickCopy"), links.stickCopy, true, page));
    layout->addWidget(linkedAction(app, QStringLiteral("učitavanje podataka SA memory sticka"),
                                   QStringLiteral("stickLoad"), links.stickLoad, true, page));
    layout->addSpacing(16);
    QPushButton* compare[] = {
        laterAction(QStringLiteral("usporedi podatke s datotekom iz e-matice (1.-8. mj.)"),
                    QStringLiteral("compare1"), page),
        laterAction(QStringLiteral("usporedi podatke s datotekom iz e-matice (9.-12. mj.)"),
                    QStringLiteral("compare2"), page),
    };
    auto* status = new QLabel(page);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);  // a line of a file, never markup
    status->setSizePolicy(QSizePolicy::Ignored,
                          QSizePolicy::Preferred);  // a long line does not widen the screen
    auto* bar = new QProgressBar(page);
    bar->setObjectName(QStringLiteral("progress"));
    bar->hide();
    for (const app::Half half : app::bothHalves) {
        QPushButton* button = compare[app::halfYear(half).number - 1];
        layout->addWidget(button);
        if (!links.compareWithRegistry)
            continue;
        button->setEnabled(true);
        QObject::connect(button, &QPushButton::clicked, page, [&app, &links, half, status, bar] {
            compareFromPage(app, links, half, status, bar);
        });
    }
    layout->addWidget(status);
    layout->addWidget(bar);
    layout->addStretch();
    return page;
}

QWidget* protectionPage(app::App& app, const SettingsLinks& links, QWidget* parent)
{
    app::Settings& s = app.settings;
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("zaštita podataka"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    QWidget* target = boundOptions(
        s, QStringLiteral("korazpgroup"),
        {QStringLiteral("direktorij-disk"), QStringLiteral("ftp server"), QStringLiteral("internet")}, page);
    layout->addWidget(target);
    QWidget* folderRow = boundFolder(app, QStringLiteral("korputazp"), page);
    layout->addWidget(folderRow);

    auto* ftp = new QWidget(page);
    auto* form = new QFormLayout(ftp);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("ftp server :"), boundText(s, QStringLiteral("korftpserverazp"), 0, ftp));
    form->addRow(QStringLiteral("ftp korisničko ime :"),
                 boundText(s, QStringLiteral("korftpimeazp"), 0, ftp));
    form->addRow(QStringLiteral("ftp lozinka :"), boundSecret(s, QStringLiteral("korftppwdazp"), 0, ftp));
    layout->addWidget(ftp);

    layout->addWidget(boundCheck(s, QStringLiteral("pitaj za zaštitu podataka pri pokretanju"),
                                 QStringLiteral("korpokretazp"), page));
    layout->addWidget(boundCheck(s, QStringLiteral("pitaj za zaštitu podataka pri zatvaranju"),
                                 QStringLiteral("korzatvaranjeazp"), page));
    layout->addWidget(linkedAction(app, QStringLiteral("napravi zaštitu podataka sada"),
                                   QStringLiteral("backupNow"), links.backupNow, false, page));
    layout->addStretch();

    // The chosen target shows only its own fields; all are visible until a target is chosen.
    for (int option = 1; option <= 3; ++option) {
        auto* radio = target->findChild<QRadioButton*>(QStringLiteral("korazpgroup_%1").arg(option));
        QObject::connect(radio, &QRadioButton::clicked, page, [folderRow, ftp, option] {
            folderRow->setVisible(option == 1);
            ftp->setVisible(option == 2);
        });
    }
    return page;
}

}  // namespace settings
