#include "shell/workfolder.h"

#include "app/collation.h"
#include "app/settings.h"
#include "platform/safesave.h"
#include "registration/formlayout.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <stdexcept>

// The template files are compiled into a static library: their resources must be pulled in by name.
static void initTemplateResources() { Q_INIT_RESOURCE(data); }

namespace shell {
namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    platform::saveFileSafely(path, data);  // throws SaveError, a std::runtime_error
}

void copyResource(const QString& resource, const QString& target)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Datoteka %1 nedostaje u programu.").arg(resource).toStdString());
    writeFile(target, f.readAll());  // a resource compiled into the program, of a known size
}

// What a new working folder consists of; an init that fails removes those it made, so that the
// next init after the cause is gone finds the folder as it was.
QStringList madeByInit()
{
    const QString database = store::Store::databaseName();
    return {database,
            database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm"),
            database + QStringLiteral("-journal"),
            app::settingsFile(),
            app::safetyCopyFile(),
            app::coloursFile(),
            app::collationFile(),
            QStringLiteral("stil.css"),
            QStringLiteral("listfile.txt"),
            registration::declarationPageFile()};
}

void fillMunicipalities(store::Store& st)
{
    initTemplateResources();
    QFile f(QStringLiteral(":/template/opcine.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Popis općina nedostaje u programu.");
    store::Table& grop = st.open(QStringLiteral("grop"));
    store::Transaction tx(st);
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    in.readLine();  // the heading
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split(QLatin1Char('\t'));
        if (cols.size() >= 2 && !cols[0].isEmpty())
            grop.append({{QStringLiteral("sgrop"), cols[0]}, {QStringLiteral("imegrop"), cols[1]}});
    }
    tx.commit();
}

void fillWorkfolder(const QString& dir, bool demo)
{
    QDir d(dir);
    {
        store::Store st(dir);
        st.openDatabase();
        fillMunicipalities(st);
    }
    writeFile(d.filePath(app::collationFile()), app::Collation::croatianTable());
    initTemplateResources();
    copyResource(QStringLiteral(":/template/stil.css"), d.filePath(QStringLiteral("stil.css")));
    registration::writeDeclarationPage(d.filePath(registration::declarationPageFile()));
    writeFile(d.filePath(QStringLiteral("listfile.txt")),
              dataFiles().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // A new school starts from the defaults without messages about missing settings or colours.
    app::Settings defaults;
    defaults.setDefaults();
    defaults.save(d.filePath(app::settingsFile()));
    defaults.saveColours(d.filePath(app::coloursFile()));
    if (demo)
        fillDemoSchool(dir);
}

}  // namespace

QStringList dataFiles()
{
    return {store::Store::databaseName(), app::settingsFile(),  app::safetyCopyFile(),
            app::coloursFile(),           app::collationFile(), QStringLiteral("stil.css")};
}

void createWorkfolder(const QString& dir, bool demo)
{
    const bool folderWasThere = QFileInfo(dir).isDir();
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Mapa %1 se ne može napraviti.").arg(dir).toStdString());
    const QDir d(dir);
    QStringList before;
    for (const QString& name : madeByInit())
        if (QFileInfo::exists(d.filePath(name)))
            before << name;
    // A school's folder is its own: the backups take it whole, so nothing of anyone else's may lie in it.
    const QStringList present =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : present)
        if (!madeByInit().contains(name))
            throw std::runtime_error(
                QStringLiteral(
                    "U mapi %1 već ima drugih datoteka (%2). Nova škola dobiva svoju mapu: odaberite "
                    "praznu mapu ili mapu koja još ne postoji.")
                    .arg(QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath()), name)
                    .toStdString());
    if (before.contains(store::Store::databaseName()))
        store::Store::create(dir);  // refuses the folder, which is left alone
    try {
        store::Store::create(dir);
        fillWorkfolder(dir, demo);
    } catch (...) {
        for (const QString& name : madeByInit())
            if (!before.contains(name))
                QFile::remove(d.filePath(name));
        if (!folderWasThere)
            QDir().rmdir(dir);  // only when nothing else is in it
        throw;
    }
}

}  // namespace shell
