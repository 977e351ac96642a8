#pragma once
// The deployment's configuration: values that belong to the installation, not to the program,
// above all the account of the backup service and the ministry's particulars. They are read from
// the file named by the environment variable VESKORA_CONFIG, or else from veskora.conf beside the
// program; a value that is not configured is empty. The format is in docs/settings-files.md.

#include <QHash>
#include <QString>
#include <QStringList>

namespace app {

class Settings;

// The settings whose defaults come from the configuration.
const QStringList& configuredSettings();

// The configured values of those settings, read from the file now; a name that is not
// configured is absent.
QHash<QString, QString> configuredValues();
// One of them, empty when not configured.
QString configuredValue(const QString& name);

// The file of extra trusted certificates (PEM) that the configuration's cafile line names, relative
// to the configuration file's folder; empty when there is none. TLS trusts the system's store and
// these.
QString trustedCertificatesFile();

// The path of the configuration file in use (it need not exist).
QString configurationFile();

// What the "postavke" button of the main menu does before the settings screen opens: the
// internet-backup account becomes the backup service's configured account, the port "21".
void setBackupServiceAccount(Settings& settings);

}  // namespace app
