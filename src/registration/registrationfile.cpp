#include "registration/registrationfile.h"

#include "app/app.h"
#include "app/cp1250.h"
#include "platform/safesave.h"
#include "registration/oib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace registration {
namespace {

const QString selekt = QStringLiteral("selekt");

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Characters that no file system of the offices takes in a name; '/' and '\' would also lead out
// of the working folder.
bool fitsFileName(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

void copyInto(const QString& path, const QString& folder)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Datoteka %1 se ne može pročitati: %2")
                 .arg(QDir::toNativeSeparators(path), source.errorString()));
    platform::saveFileSafely(QDir(folder).filePath(QFileInfo(path).fileName()), source.readAll());
}

QString folderOrFail(const QString& folder, const QString& what)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        fail(QStringLiteral("%1 nije pronađena; datoteka je ostala samo u radnoj mapi.").arg(what));
    return folder;
}

void startDiscBurner(app::App& app, const QString& path)
{
    platform::Platform& os = app.os();
    if (os.isWindows()) {
        // ImgBurn's fixed command line, the file's path as one argument of its own.
        const QStringList arguments =
            QStringLiteral("/mode build /buildmode device /src").split(QLatin1Char(' '))
            + QStringList{QDir::toNativeSeparators(path)}
            + QStringLiteral("/start /eject yes /portable /overwrite yes /verify yes "
                             "/volumelabel hub /closesuccess /waitformedia")
                  .split(QLatin1Char(' '));
        os.startDetached(QStringLiteral("imgburn.exe"), arguments);  // its outcome is not followed
        return;
    }
    for (const DiscBurner& burner : discBurners()) {
        const QString program = os.findProgram(burner.program);
        if (program.isEmpty())
            continue;
        if (!os.startDetached(program, burner.argumentsBefore + QStringList{path}))
            fail(QStringLiteral(
                     "Program za snimanje diska %1 se ne može pokrenuti; datoteka je u radnoj mapi: %2")
                     .arg(program, QDir::toNativeSeparators(path)));
        return;
    }
    app.ui().message(
        QStringLiteral("Na računalu nije instaliran program za snimanje CD/DVD diska (brasero, k3b ili "
                       "xfburn). Datoteka je u radnoj mapi: %1")
            .arg(QDir::toNativeSeparators(path)),
        QString(), app::Icon::Exclamation);
}

}  // namespace

std::vector<int> markedPupils(store::Table& reg)
{
    const int fSelekt = reg.field(selekt);
    std::vector<int> out;
    // The register's order without its filter.
    const store::View all(reg, reg.order());
    for (int recno : all.recnos())
        if (reg.row(recno).value(fSelekt).toBool())
            out.push_back(recno);
    return out;
}

QString fileDate(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("00.00.   0");
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString registrationFileName(const QString& koroib)
{
    const QString oib = koroib.trimmed();
    if (!fitsFileName(oib))
        fail(QStringLiteral(
                 "OIB škole \"%1\" sadrži znakove koji ne mogu stajati u imenu datoteke; ispravite ga u "
                 "postavkama. Datoteka nije snimljena.")
                 .arg(oib));
    return oib + QStringLiteral("_t5.txt");
}

QByteArray registrationFile(const app::App& app, store::Table& reg)
{
    const QString start = fileDate(app.settings.date(QStringLiteral("kordatpocos")));
    const QString end = fileDate(app.settings.date(QStringLiteral("kordatpreos")));
    QStringList lines;
    for (int recno : markedPupils(reg)) {
        const store::Row r = reg.row(recno);
        lines << QStringList{r.text(QStringLiteral("prezcov")).trimmed(),
                             r.text(QStringLiteral("imecov")).trimmed(),
                             fileDate(r.date(QStringLiteral("datrod"))),
                             r.padded(QStringLiteral("oib")),
                             start,
                             end}
                     .join(QLatin1Char(':'));
    }
    return app::cp1250::encode(lines.join(QStringLiteral("\r\n")));
}

QStringList pupilsWithInvalidOib(store::Table& reg)
{
    QStringList out;
    for (int recno : markedPupils(reg)) {
        const store::Row r = reg.row(recno);
        const QString oib = r.text(QStringLiteral("oib"));
        if (!oibValid(oib))
            out << QStringLiteral("%1 %2 (%3)")
                       .arg(r.text(QStringLiteral("imecov")).trimmed(),
                            r.text(QStringLiteral("prezcov")).trimmed(), oib.trimmed());
    }
    return out;
}

QString writeRegistrationFile(app::App& app, app::Half half)
{
    const QString name = registrationFileName(app.settings.text(QStringLiteral("koroib")));
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    const QString path = app.path(name);
    platform::saveFileSafely(path, registrationFile(app, reg));
    return path;
}

void copyRegistrationFile(app::App& app, const QString& path, int korkamos)
{
    platform::Platform& os = app.os();
    switch (CopyTarget(korkamos)) {
    case CopyTarget::ChosenFolder: {
        const QString folder = app.ui().chooseFolder(QStringLiteral("snimanje na:"), app.lcdesktop);
        bool copied = false;
        if (!folder.isEmpty()) {
            // A failed copy is told with its cause, and then as not saved.
            app.step(QStringLiteral("kcov.kopija."), [&] { copyInto(path, folder); });
            copied = QFileInfo::exists(QDir(folder).filePath(QFileInfo(path).fileName()));
        }
        if (!copied)
            app.ui().message(QStringLiteral("datoteka NIJE snimljena."), QString(), app::Icon::Information);
        break;
    }
    case CopyTarget::Desktop:
        copyInto(path, folderOrFail(os.specialFolder(int(platform::Folder::Desktop)),
                                    QStringLiteral("Radna površina")));
        break;
    case CopyTarget::Disc:
        startDiscBurner(app, path);
        break;
    case CopyTarget::DriveC:
        copyInto(path, os.isWindows() ? QStringLiteral("C:/")
                                      : folderOrFail(os.specialFolder(int(platform::Folder::Home)),
                                                     QStringLiteral("Korisnikova osobna mapa")));
        break;
    }
}

const std::vector<DiscBurner>& discBurners()
{
    static const std::vector<DiscBurner> burners{
        {QStringLiteral("brasero"), {QStringLiteral("--data")}},
        {QStringLiteral("k3b"), {QStringLiteral("--data")}},
        {QStringLiteral("xfburn"), {QStringLiteral("--data-composition")}},
    };
    return burners;
}

}  // namespace registration
