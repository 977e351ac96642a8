// Temporary stand-in until the pupil register's choice lists land: the lists build their rows, the
// dialogs choose nothing. Removed at integration.
#include "pupils/choicelists.h"

namespace pupils {

std::optional<Choice> trazi2suc(app::App&, QWidget*, int, const std::vector<QStringList>&, const QString&)
{
    return std::nullopt;
}

std::vector<QStringList> classChoiceRows(app::App& app)
{
    std::vector<QStringList> rows;
    store::Table& razredi = app.store.table(QStringLiteral("razredi"));
    std::vector<QString> seen;
    razredi.forEach([&](const store::Row& r) {
        const QString c = r.text(QStringLiteral("razred"));
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
            seen.push_back(c);
            rows.push_back({c, c});
        }
    });
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
    return rows;
}

std::vector<QStringList> municipalityChoiceRows(app::App&) { return {}; }

std::optional<Pick> trazi2uni(app::App&, QWidget*, int, const QString&) { return std::nullopt; }

}  // namespace pupils
