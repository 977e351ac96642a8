/*
 * Records are computed from running numbers alone, with nothing random, so a given size yields the
 * same records whenever it is built. A finished folder carries an empty marker file and is handed
 * out again as it is; one without the marker is deleted, created and filled anew.
 */
#include "largefolder.h"

#include "app/settings.h"
#include "shell/workfolder.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>

namespace bench {
namespace {

// The indexing below has the list lengths written in, % 10 for names and % 8 for classes, so a
// list of another length needs those changed too.
const char* const firstNames[] = {"Ana",    "Ivan", "Luka", "Marija", "Šime",
                                  "Željka", "Đuro", "Čedo", "Ćiro",   "Petra"};
const char* const surnames[] = {"Horvat",   "Kovačević", "Babić", "Marić", "Šarić",
                                "Živković", "Đurić",     "Čolić", "Ćosić", "Perić"};
const char* const classes[] = {"1.A", "1.B", "2.A", "2.B", "3.A", "3.B", "4.A", "4.B"};

}  // namespace

void fillLargeFolder(const QString& dir, const LargeFolderSize& size)
{
    app::Settings settings;
    settings.setDefaults();
    settings.set(QStringLiteral("korime1"), QStringLiteral("Velika škola"));
    settings.save(QDir(dir).filePath(app::settingsFile()));
    settings.saveColours(QDir(dir).filePath(app::coloursFile()));
    store::Store st(dir);
    st.openDatabase();
    store::Table& razredi = st.open(QStringLiteral("razredi"));
    store::Table& promet = st.open(QStringLiteral("promet"));
    store::Table* regs[] = {&st.open(QStringLiteral("cov1")), &st.open(QStringLiteral("cov2"))};
    store::Transaction tx(st);
    for (const char* c : classes)
        razredi.append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
    for (int n = 1; n <= size.pupilsPerRegister; ++n) {
        const QVariantMap pupil{
            {QStringLiteral("scov"), QString::number(n)},
            {QStringLiteral("imecov"), QString::fromUtf8(firstNames[n % 10])},
            {QStringLiteral("prezcov"), QString::fromUtf8(surnames[(n / 10) % 10]) + QString::number(n % 97)},
            {QStringLiteral("razred"), QString::fromLatin1(classes[n % 8])},
            {QStringLiteral("statuscov"), n % 5 != 0},
            {QStringLiteral("selekt"), n % 3 == 0},
            {QStringLiteral("datrod"), QDate(2008, 1 + n % 12, 1 + n % 28)},
            {QStringLiteral("oib"), QStringLiteral("%1").arg(10000000000LL + n)},
            {QStringLiteral("spol"), 1 + n % 2},
        };
        regs[0]->append(pupil);
        regs[1]->append(pupil);
    }
    for (int i = 0; i < size.prometRows; ++i) {
        const bool first = i % 2 == 0;
        // Rows come in pairs sharing a pupil: 0 and 1 go to code 1, 2 and 3 to code 2. At the
        // default sizes each pupil gets exactly one pair. Any rows at all need at least one pupil.
        const int code = 1 + (i / 2) % size.pupilsPerRegister;
        QVariantMap row{{QStringLiteral("sobr"), first ? QStringLiteral("0108") : QStringLiteral("0912")},
                        {QStringLiteral("scov"), QString::number(code)},
                        {QStringLiteral("imecov"), QString::fromUtf8(firstNames[code % 10])},
                        {QStringLiteral("prezcov"), QString::fromUtf8(surnames[(code / 10) % 10])},
                        {QStringLiteral("razred"), QString::fromLatin1(classes[code % 8])},
                        {QStringLiteral("svp"), QStringLiteral("20")}};
        // The pair splits the year into months 1 to 8 and 9 to 12; days run from 0 to 22.
        for (int m = first ? 1 : 9; m <= (first ? 8 : 12); ++m)
            row[QStringLiteral("dana%1").arg(m)] = (code + m) % 23;
        promet.append(row);
    }
    tx.commit();
}

QString largeFolder(const LargeFolderSize& size)
{
    const QString dir = QDir::temp().filePath(
        QStringLiteral("veskora-bench-%1-%2").arg(size.pupilsPerRegister).arg(size.prometRows));
    // Folders made before a change to the filling above still pass this test; delete them to get
    // the new data.
    if (QFileInfo::exists(QDir(dir).filePath(QStringLiteral("ready"))))
        return dir;
    QDir(dir).removeRecursively();
    shell::createWorkfolder(dir, false);
    fillLargeFolder(dir, size);
    // Created last, so a fill broken off midway leaves no marker.
    QFile ready(QDir(dir).filePath(QStringLiteral("ready")));
    ready.open(QIODevice::WriteOnly);
    return dir;
}

}  // namespace bench
