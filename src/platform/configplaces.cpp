/*
 * Works out the paths of veskora.conf without looking whether the files exist. Both functions ask
 * VESKORA_CONFIG first, so the places that are read and the place named in a message agree when it
 * is set.
 */
#include "platform/configplaces.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {
namespace {

const QString fileName = QStringLiteral("veskora.conf");

#ifndef _WIN32  // Windows keeps the school's file beside the program only
QString userConfigurationFile()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/veskora/") + fileName);
}
#endif

}  // namespace

ConfigurationPlaces configurationPlaces(const QString& programDir)
{
    // An empty programDir stands for the current directory.
    const QDir program(programDir.isEmpty() ? QStringLiteral(".") : programDir);
    ConfigurationPlaces places;
#ifdef _WIN32
    places.defaults = QDir::cleanPath(program.filePath(QStringLiteral("share/veskora/") + fileName));
#else
    // cleanPath() resolves the ".." in the text alone, without following symbolic links.
    places.defaults = QDir::cleanPath(program.filePath(QStringLiteral("../share/veskora/") + fileName));
#endif
    const QString fromEnvironment = qEnvironmentVariable("VESKORA_CONFIG");
    if (!fromEnvironment.isEmpty()) {
        // The defaults are already set, so only the school's list is replaced. The path is passed
        // on as given.
        places.school << fromEnvironment;
        return places;
    }
#ifdef _WIN32
    places.school << QDir::cleanPath(program.filePath(fileName));
#else
    // The order matters: a later file overrides an earlier one.
    places.school << QStringLiteral("/etc/veskora/") + fileName << userConfigurationFile()
                  << QDir::cleanPath(program.filePath(fileName));
#endif
    return places;
}

QString schoolConfigurationWhere(const QString& programDir)
{
    const QString fromEnvironment = qEnvironmentVariable("VESKORA_CONFIG");
    if (!fromEnvironment.isEmpty())
        return QDir::toNativeSeparators(fromEnvironment);
#ifdef _WIN32
    // first() is valid, since the list has one entry when the variable is empty.
    return QDir::toNativeSeparators(configurationPlaces(programDir).school.first());
#else
    Q_UNUSED(programDir);
    // The file beside the program is read too, but not named here.
    return QStringLiteral("/etc/veskora/%1 ili %2").arg(fileName, userConfigurationFile());
#endif
}

}  // namespace platform
