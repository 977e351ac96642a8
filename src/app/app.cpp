#include "app/app.h"

#include <QDir>
#include <algorithm>

namespace app {

App::App(const QString& dir, std::unique_ptr<platform::Platform> os, std::unique_ptr<Interaction> ui)
    : workdir(QDir(dir).absolutePath()), store(workdir), os_(std::move(os)), ui_(std::move(ui))
{
    store.setCollation([this](const QString& s) { return yu.key(s); });
}

App::~App() = default;

QString App::path(const QString& file) const { return QDir(workdir).filePath(file); }

QString App::traceLine() const
{
    const store::Table* t = const_cast<store::Store&>(store).selected();
    const QString name = t ? t->name() : QString();
    const int rec = t ? t->recno() : 0;
    return procedura_ + name + QString::number(rec).rightJustified(10);
}

QString App::errorReportText(const QString& error, int code) const
{
    if (code == 11)
        return traceLine() + QLatin1Char('\n') + QStringLiteral("Greška 11.")
               + QStringLiteral("0").rightJustified(10);
    const store::Table* t = const_cast<store::Store&>(store).selected();
    return traceLine() + QStringLiteral("\nFilter: ") + (t ? t->filterText() : QString()) + QLatin1Char('\n')
           + error;
}

void App::reportError(const QString& error, int code)
{
    ui().message(errorReportText(error, code), code == 11 ? QStringLiteral("veskora") : QString(), Icon::None,
                 0);
}

bool isExpected(const store::StoreError& e)
{
    // A failed statement the store could not put in words, or a record read across a reload, is
    // a fault of the program; the rest (a damaged or missing file, a full disk, a lock) is the
    // folder's state.
    return e.cause() != store::Cause::Other && e.cause() != store::Cause::Stale;
}

void App::refuse(const QString& sentence) { ui().message(sentence, QString(), Icon::Exclamation, 0); }

QString App::diagnosticText() const
{
    const store::Table* t = const_cast<store::Store&>(store).selected();
    QString text = traceLine() + QStringLiteral("\nFilter: ") + (t ? t->filterText() : QString())
                   + QStringLiteral("\nOrder: ") + (t ? t->order() : QString());
    if (store.networkFolder())  // the journal a network share gets instead of WAL
        text += QStringLiteral("\nMrežna mapa: journal_mode=%1").arg(store.journalMode());
    return text;
}

bool App::step(const QString& label, const std::function<void()>& work)
{
    procedura_ = label;
    try {
        work();
        return true;
    } catch (const std::invalid_argument& e) {
        reportError(QString::fromUtf8(e.what()), 11);
    } catch (const store::StoreError& e) {
        if (isExpected(e))
            refuse(e.message());
        else
            reportError(e.message());
    } catch (const platform::Refusal& e) {
        refuse(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Nepoznata greška."));
    }
    return false;
}

void App::reopenTables()
{
    store::ReopenHooks hooks;
    hooks.registerOrder = registerOrder(settings);
    hooks.trace = [this](const QString& label) { step(label); };
    hooks.report = [this](const QString&, const store::StoreError& error) {
        if (isExpected(error))
            refuse(error.message());
        else
            reportError(error.message());
    };
    if (!store.databaseOpen()) {
        try {
            store.setNetworkFolder(os().isNetworkFolder(workdir));
            store.openDatabase();
        } catch (const store::StoreError& e) {
            // Without its database no table can open: one message says so, not one per table.
            step(QStringLiteral("OBAZE.start."));
            if (isExpected(e))
                refuse(e.message());
            else
                reportError(e.message());
            return;
        }
    }
    store::reopenTables(store, hooks);
}

namespace {

// Codes compare by their leading number first, then as text: 2 before 10, 10 before 10A.
bool codeLess(const QString& a, const QString& b)
{
    auto lead = [](const QString& s) {
        qsizetype i = 0;
        while (i < s.size() && s.at(i) == QLatin1Char(' '))
            ++i;
        qint64 n = 0;
        for (; i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' && n < 100000000000000LL;
             ++i)
            n = n * 10 + (s.at(i).unicode() - '0');
        return n;
    };
    const qint64 na = lead(a), nb = lead(b);
    return na != nb ? na < nb : a < b;
}

}  // namespace

QString choiceRowText(const QString& code, const QString& firstName, const QString& surname, bool byName)
{
    const QString first = firstName.trimmed();
    // By code, the code at the full width of its field (10), as joins of stored fields are: the
    // text after the tenth character is then the name, whatever the code's length.
    return byName ? (first + QLatin1Char(' ') + surname).leftJustified(40, QLatin1Char(' '), true) + code
                  : code.leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') + first + QLatin1Char(' ')
                        + surname;
}

std::vector<ChoiceRow> App::choiceRows(const QString& registerName, bool skipRemoved) const
{
    std::vector<ChoiceRow> rows;
    auto& reg = const_cast<store::Store&>(store).table(registerName);
    const bool byName = pickOrder(settings) == PickOrder::ByName;
    reg.forEach([&](const store::Row& r) {
        if (skipRemoved && r.flag(QStringLiteral("pobrisan")))
            return;
        const QString code = r.text(QStringLiteral("scov"));
        ChoiceRow row;
        row.code = code;
        row.key = yu.key(r.text(QStringLiteral("imecov")));
        row.text =
            choiceRowText(code, r.text(QStringLiteral("imecov")), r.text(QStringLiteral("prezcov")), byName);
        rows.push_back(std::move(row));
    });
    std::stable_sort(rows.begin(), rows.end(), [&](const ChoiceRow& a, const ChoiceRow& b) {
        if (byName && a.key != b.key)
            return a.key < b.key;
        return codeLess(a.code, b.code);
    });
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace app
