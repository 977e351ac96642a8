// The pages "ustanova" (the school), "ministarstvo" (the payer) and "alati" (the programs that
// open printouts): labelled fields, each bound to its setting.

#include "app/amountfield.h"
#include "settings/settingsfields.h"
#include "settings/settingspages.h"

#include "app/app.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace settings {
namespace {

// Constructing the layout on the page installs it there, so the page owns the form and must not
// have another layout already.
QFormLayout* formOf(QWidget* page)
{
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    // Lets the fields use the full width of the page; a field that should stay narrow needs its
    // own maximum width, as the amount on the school page has.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// Two fields of one label side by side (street and house number, first name and surname).
QWidget* pair(QWidget* first, QWidget* second, QWidget* parent, int firstStretch = 1, int secondStretch = 1)
{
    // The form accepts one widget per field, so the two are wrapped in a row widget. They arrive
    // with the page as their parent and are moved to the row, which then owns them and shows or
    // hides them along with itself.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Without this the default margins would indent the pair against the single fields above and
    // below it.
    layout->setContentsMargins(0, 0, 0, 0);
    first->setParent(row);
    second->setParent(row);
    layout->addWidget(first, firstStretch);
    layout->addWidget(second, secondStretch);
    return row;
}

// One line of a form as plain literals. The label is read as UTF-8, since it may hold letters such
// as š and ž; the setting name is read as Latin-1 and must stay within that.
struct TextRow {
    const char* label;
    const char* setting;
    int maxLength;  // 0: no limit
};

// Appends the rows in list order below what the form already holds. Labels and names are converted
// to QString during the call, so nothing refers to the list afterwards.
void addTextRows(QFormLayout* form, app::Settings& s, QWidget* page, std::initializer_list<TextRow> rows)
{
    for (const TextRow& r : rows)
        form->addRow(QString::fromUtf8(r.label),
                     boundText(s, QString::fromLatin1(r.setting), r.maxLength, page));
}

}  // namespace

QWidget* schoolPage(app::App& app, QWidget* parent)
{
    // The fields are bound to this one settings object, so the page must not outlive the app.
    app::Settings& s = app.settings;
    auto* page = new QWidget(parent);
    QFormLayout* form = formOf(page);
    form->addRow(QStringLiteral("naziv:"), boundText(s, QStringLiteral("korime1"), 240, page));
    // The second field of the address holds the house number or, as many schools type it, the
    // post code and the place ("51000 Rijeka"): wide enough for that whole.
    QWidget* place = boundText(s, QStringLiteral("korime2b"), 0, page);
    // Measured in the field's own font and not set as a fixed number of pixels, so a larger font
    // also gets a wider field. The 12 pixels are added to the bare width of the text.
    place->setMinimumWidth(place->fontMetrics().horizontalAdvance(QStringLiteral("51000 Rijeka-Sušak")) + 12);
    // The stretch of 2 to 1 gives the street about two thirds of the row, as long as the second
    // field keeps its minimum width.
    form->addRow(QStringLiteral("adresa:"),
                 pair(boundText(s, QStringLiteral("korime2a"), 240, page), place, page, 2, 1));
    form->addRow(QStringLiteral("osoba za kontakt:"),
                 pair(boundText(s, QStringLiteral("korosoba"), 0, page),
                      boundText(s, QStringLiteral("korosoba1"), 0, page), page));
    addTextRows(form, s, page,
                {{"telefon (npr.: +385 (51) 123-456:", "kortelefon", 0},
                 {"mjesto:", "kormjesto", 0},
                 {"u mjestu:", "korumjestu", 0},
                 {"šifra općine rada:", "korsgrop", 4},
                 {"e-mail:", "koremail", 0},
                 {"žiro račun:", "korziro", 0},
                 {"županija:", "kornazivzupanije", 0},
                 {"oib:", "koroib", 0},
                 {"odgovorna osoba:", "kordisa", 0},
                 {"RKDP:", "korrkdp", 5}});
    QWidget* amount = boundAmount(app, QStringLiteral("korosnovica2"), page);
    // Caps the growth that the form would otherwise allow, so the amount does not fill the whole
    // row.
    amount->setMaximumWidth(140);
    form->addRow(QStringLiteral("minimalna osnovica za obračun doprinosa na plaću:"), amount);
    form->addRow(QStringLiteral("forma ispisa:"),
                 boundOptions(s, QStringLiteral("korimpr"),
                              {QStringLiteral("ime i prezime"), QStringLiteral("prezime i ime")}, page));
    // A call of its own because rows appear in the order they are added: the year belongs below
    // the amount and the print form.
    addTextRows(form, s, page, {{"aktivna godina:", "korgodina", 0}});
    return page;
}

QWidget* ministryPage(app::App& app, QWidget* parent)
{
    app::Settings& s = app.settings;
    auto* page = new QWidget(parent);
    QFormLayout* form = formOf(page);
    addTextRows(
        form, s, page,
        {{"šifra škole u ministarstvu:", "korsifraministarstvo", 0}, {"naziv ministarstva:", "kormin1", 0}});
    // With an empty label the field still sits in the field column, directly under the name of the
    // ministry. Adding the widget without a label argument would stretch it over both columns.
    form->addRow(QString(), boundText(s, QStringLiteral("kormin2"), 0, page));
    addTextRows(form, s, page,
                {{"adresa ministarstva:", "kormin3", 0},
                 {"e-mail ministarstva:", "korminmail", 0},
                 {"OIB ministarstva:", "korminoib", 0},
                 {"šifra sa priloga 2:", "korprilog2", 4}});
    return page;
}

QWidget* programsPage(app::App& app, QWidget* parent)
{
    auto* page = new QWidget(parent);
    QFormLayout* form = formOf(page);
    // Each pair is a label and the setting that holds the program's path; a further program needs
    // just another pair here.
    const std::pair<const char*, const char*> paths[] = {
        {"tekst procesor:", "korputtp"}, {"tablični kalkulator:", "korputtk"}, {"k-meleon:", "korputkmeleon"},
        {"firefox:", "korputfirefox"},   {"knjiženje:", "korputknjizenje"},
    };
    for (const auto& [label, setting] : paths)
        form->addRow(QString::fromUtf8(label), boundPath(app, QString::fromLatin1(setting), page));
    // The choices are the default browser and four of the programs above. The path for "knjiženje"
    // can be set on this page but is not offered for opening printouts.
    form->addRow(
        QStringLiteral("za otvaranje ispisa koristi:"),
        boundOptions(app.settings, QStringLiteral("korbrowser"),
                     {QStringLiteral("default browser"), QStringLiteral("word"), QStringLiteral("excel"),
                      QStringLiteral("k-meleon"), QStringLiteral("firefox")},
                     page, true));
    return page;
}

}  // namespace settings
