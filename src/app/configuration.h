#pragma once
// The deployment's configuration: values that belong to the installation, not to the program,
// above all the account of the backup service and the ministry's particulars. They are read from
// the files veskora.conf of platform/configplaces.h: the defaults that come with the program (the
// ministry's public particulars and payer number), then the school's own files, each overriding
// the one before name by name; a value that is configured nowhere is empty. The format is in
// docs/settings-files.md.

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

// The files read, lowest first (they need not exist).
QStringList configurationFiles();

// Where a school writes its own configuration, in words for a message ("/etc/veskora/veskora.conf
// ili /home/tajnica/.config/veskora/veskora.conf").
QString configurationWhere();

// The ministry's particulars (kormin3, korminmail, korminoib, korobv1, korobv2) that the school's
// settings leave empty take their configured values: a school made before the program brought
// them has them saved empty. A value the school typed stays.
void fillMinistryParticulars(Settings& settings);

// What the "postavke" button of the main menu does before the settings screen opens: the
// internet-backup account becomes the backup service's configured account, the port "21".
void setBackupServiceAccount(Settings& settings);

}  // namespace app
