#include "shell/workfolder.h"

#include "app/collation.h"
#include "app/settings.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <stdexcept>

// The template files are compiled into a static library: their resources must be pulled in by name.
static void initTemplateResources() { Q_INIT_RESOURCE(data); }

namespace shell {
namespace {

void copyResource(const QString& resource, const QString& target)
{
    QFile::remove(target);
    if (!QFile::copy(resource, target))
        throw std::runtime_error(QStringLiteral("Datoteka %1 se ne može zapisati.").arg(target).toStdString());
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Datoteka %1 se ne može zapisati.").arg(path).toStdString());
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

}  // namespace

QStringList dataFiles()
{
    return {store::Store::databaseName(), app::settingsFile(), app::safetyCopyFile(), app::coloursFile(),
            app::collationFile(), QStringLiteral("stil.css")};
}

void createWorkfolder(const QString& dir, bool demo)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Mapa %1 se ne može napraviti.").arg(dir).toStdString());
    QDir d(dir);
    store::Store::create(dir);  // refuses a folder that has a database already
    {
        store::Store st(dir);
        st.openDatabase();
        fillMunicipalities(st);
    }
    writeFile(d.filePath(app::collationFile()), app::Collation::croatianTable());
    initTemplateResources();
    copyResource(QStringLiteral(":/template/stil.css"), d.filePath(QStringLiteral("stil.css")));
    writeFile(d.filePath(QStringLiteral("listfile.txt")), dataFiles().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // A new school starts from the defaults without messages about missing settings or colours.
    {
        app::Settings defaults;
        defaults.setDefaults();
        defaults.save(d.filePath(app::settingsFile()));
        defaults.saveColours(d.filePath(app::coloursFile()));
    }
    if (demo)
        fillDemoSchool(dir);
}

}  // namespace shell
