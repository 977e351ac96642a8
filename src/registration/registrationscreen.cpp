/*
 * Runs the registration dialog: one page prints the list of pupils, the other writes the
 * registration file and its cover letter. The controls write into the settings, which are read
 * when a button is pressed, so the dialog itself keeps only the half and the marked count. The
 * work runs in named app.step calls, and a writing step that fails stops what would follow it. On
 * the file page, dates still being edited are committed before anything is written.
 */
#include "registration/registrationscreen.h"

#include "app/app.h"
#include "app/datefield.h"
#include "app/screencolour.h"
#include "app/screenkit.h"
#include "registration/coverletter.h"
#include "registration/oib.h"
#include "registration/registrationfile.h"
#include "registration/registrationlist.h"
#include "registration/screenfields.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registration {

// CustomizeWindowHint without further hints drops the default title bar controls, so both pages
// bring their own X button. Inside the class app alone is the member, while app:: still finds the
// namespace, since lookup before :: passes over variables.
RegistrationScreen::RegistrationScreen(app::App& a, app::Half h, int marked, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), app(a), half(h), markedCount(marked)
{
    setObjectName(QStringLiteral("kcov"));
    setWindowTitle(QString());
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja3"));

    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->addTab(printPage(), QStringLiteral("ispis"));
    pages_->addTab(filePage(), QStringLiteral("datoteka"));
    layout->addWidget(pages_);
    // Connected only now because adding the first tab already emits currentChanged, and count
    // stays null until filePage has made its label.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { count->setText(countText(markedCount)); });
}

QWidget* RegistrationScreen::printPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    app::boundOptions(app, QStringLiteral("korcrte"), QString(),
                      {QStringLiteral("mreža"), QStringLiteral("vodoravne crte"),
                       QStringLiteral("okomite crte"), QStringLiteral("bez crta"),
                       QStringLiteral("stisnuto")},
                      page, layout);
    // The position of a caption is the value stored: registrationListPage takes 2, here "svi", as
    // the whole register, so the captions must keep their order.
    app::boundOptions(app, QStringLiteral("korcovradi"), QString(),
                      {QStringLiteral("samo aktivni"), QStringLiteral("svi")}, page, layout);
    app::boundOptions(app, QStringLiteral("korpr_kcov"), QString(),
                      {QStringLiteral("default browser"), QStringLiteral("word"), QStringLiteral("excel"),
                       QStringLiteral("k-meleon"), QStringLiteral("firefox")},
                      page, layout);
    auto* buttons = new QVBoxLayout;
    connect(app::addButton(page, buttons, QStringLiteral("piši")), &QPushButton::clicked, this,
            [this] { writeList(); });
    // Closing by reject takes back no option, because the settings have already changed with each
    // edit.
    connect(app::addButton(page, buttons, QStringLiteral("X")), &QPushButton::clicked, this,
            &QDialog::reject);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget* RegistrationScreen::filePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    for (const char* text :
         {"datoteka se na magnetnom mediju (disketa, CD) predaje u nadležni područni ured.",
          "jedini podatak u datoteci je OIB učenika-ce (tako da ostali podaci ne moraju biti upisani)",
          "uz datoteku predaje se i popratni dopis u dva primjerka. dopis mora sadržavati:",
          "1. podatke o podnositelju prijave (ustanovi)",
          "2. broj obveznika uplate (za MZOŠ se upisuje 114/6753661)", "3. podatke o obvezniku uplate (MZOŠ)",
          "4. ukupan broj osoba koje se osigurava i period osiguranja"})
        layout->addWidget(new QLabel(QString::fromUtf8(text), page));

    auto* middle = new QHBoxLayout;
    auto* dates = new QGridLayout;
    int row = 0;
    // The setting's name also becomes the field's object name in boundDateField, and dateField
    // searches by that name.
    for (const auto& [setting, label] : {std::pair{"kordatpocos", "datum početka osiguranja:"},
                                         std::pair{"kordatpreos", "datum prestanka osiguranja:"},
                                         std::pair{"kordatum", "datum predaje magnetnog medija:"}}) {
        dates->addWidget(new QLabel(QString::fromUtf8(label), page), row, 0);
        dates->addWidget(boundDateField(app, QString::fromLatin1(setting), page), row, 1);
        ++row;
    }
    middle->addLayout(dates);
    // The number chosen here goes to copyRegistrationFile in writeFile, so the order of the
    // captions has to agree with what that function expects.
    app::boundOptions(
        app, QStringLiteral("korkamos"), QStringLiteral("snimanje na:"),
        {QStringLiteral("..."), QStringLiteral("desktop"), QStringLiteral("CD/DVD"), QStringLiteral("C:\\")},
        page, middle);
    auto* buttons = new QVBoxLayout;
    QPushButton* save = app::addButton(page, buttons, QStringLiteral("snimi datoteku"));
    save->setToolTip(QStringLiteral("Kraj"));
    connect(save, &QPushButton::clicked, this, [this] { writeFile(); });
    connect(app::addButton(page, buttons, QStringLiteral("popratni dopis")), &QPushButton::clicked, this,
            [this] { writeLetter(); });
    QPushButton* close = app::addButton(page, buttons, QStringLiteral("X"));
    app::markCancelButton(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    middle->addLayout(buttons);
    layout->addLayout(middle);

    layout->addWidget(
        new QLabel(QStringLiteral("u datoteku će se snimiti podaci samo označenih učenika"), page));
    count = new QLabel(countText(markedCount), page);
    count->setObjectName(QStringLiteral("count"));
    layout->addWidget(count);
    return page;
}

QString RegistrationScreen::countText(int n)
{
    return QStringLiteral(" (označeno je %1 %2)")
        .arg(n)
        .arg(n % 10 == 1 ? QStringLiteral("učenik-ca") : QStringLiteral("učenika-ca"));
}

QString RegistrationScreen::countLine() const { return count->text(); }

QPushButton* RegistrationScreen::button(const QString& caption) const
{
    // Both pages have an X, so the visible page is searched first; the whole dialog comes second,
    // to reach a caption on the hidden page.
    if (QPushButton* b = app::buttonByCaption(pages_->currentWidget(), caption))
        return b;
    return app::buttonByCaption(this, caption);
}

QButtonGroup* RegistrationScreen::options(const QString& setting) const
{
    // The search goes by object name, so the group must bear the name of its setting; without a
    // match the result is null.
    return findChild<QButtonGroup*>(setting);
}

app::DateField* RegistrationScreen::dateField(const QString& setting) const
{
    return findChild<app::DateField*>(setting);
}

void RegistrationScreen::writeList()
{
    // The page is opened only after a successful write, so the viewer is not sent to a list left
    // from an earlier run.
    if (app.step(QStringLiteral("kcov.pisi."), [&] { writeRegistrationList(app, half); }))
        app.step(QStringLiteral("kcov.pregled."), [&] { openRegistrationPage(app, registrationListFile()); });
}

void RegistrationScreen::writeFile()
{
    // A date reaches its setting only once its field is left, so a field still being edited is
    // committed before the settings are read; a refused date ends the job here.
    if (!app::commitDateFields(this))
        return;
    try {
        // Called only for its exception: if koroib gives no file name, or the register fails the
        // field check, the message is shown and no file is written.
        registrationFileName(app.settings.text(QStringLiteral("koroib")));
        checkRegistrationFields(app.store.table(app::halfYear(half).registerName));
    } catch (const std::exception& e) {
        app.ui().message(QString::fromUtf8(e.what()), QString(), app::Icon::Stop);
        return;
    }
    // Invalid OIBs only bring a warning: the result of this step is ignored and the file is
    // written all the same.
    app.step(QStringLiteral("kcov.oib."), [&] {
        const QString warning =
            invalidOibWarning(pupilsWithInvalidOib(app.store.table(app::halfYear(half).registerName)));
        if (!warning.isEmpty())
            app.ui().message(warning, QString(), app::Icon::Exclamation);
    });
    QString path;
    if (!app.step(QStringLiteral("kcov.datoteka."), [&] { path = writeRegistrationFile(app, half); }))
        return;
    // "Gotovo" only when the file reached its target: a cancelled choice has said it did not.
    bool copied = false;
    if (!app.step(QStringLiteral("kcov.snimanje."),
                  [&] {
                      copied =
                          copyRegistrationFile(app, path, app.settings.integer(QStringLiteral("korkamos")));
                  })
        || !copied)
        return;
    app.ui().message(QStringLiteral("Gotovo"), QString(), app::Icon::Information, 1500);
}

void RegistrationScreen::writeLetter()
{
    if (!app::commitDateFields(this))
        return;
    // The letter gets the count passed at opening, not a fresh count from the register.
    if (app.step(QStringLiteral("kcov.dopis."), [&] { writeCoverLetter(app, markedCount); }))
        app.step(QStringLiteral("kcov.pregled."), [&] { openRegistrationPage(app, coverLetterFile()); });
}

void openRegistrationScreen(app::App& app, QWidget* parent, app::Half half, int markedCount)
{
    // exec runs its own event loop until the dialog closes, so a local object is enough.
    RegistrationScreen screen(app, half, markedCount, parent);
    screen.exec();
}

}  // namespace registration
