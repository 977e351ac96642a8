#pragma once
// Where the installation's configuration file veskora.conf lies on this system. Every place holds
// the same format; a later place overrides an earlier one name by name.
//
// - the defaults that come with the program (the ministry's public particulars): share/veskora
//   under the program's prefix, so /usr/share/veskora for /usr/bin/veskora and build/share/veskora
//   for a program run from the build tree; on Windows share\veskora in the program's folder;
// - the school's own files: on Linux the system-wide /etc/veskora/veskora.conf and then the user's
//   $XDG_CONFIG_HOME/veskora/veskora.conf (~/.config/veskora); on Windows veskora.conf in the
//   program's folder;
// - on Linux also veskora.conf beside the program, last: a run from the build tree reads the
//   developer's file there.
// The environment variable VESKORA_CONFIG names one file that takes the place of the school's own
// files (the defaults still lie under it).

#include <QString>
#include <QStringList>

namespace platform {

struct ConfigurationPlaces {
    QString defaults;    // the file that comes with the program
    QStringList school;  // the school's own files, lowest first
};

// The places for a program that lies in programDir.
ConfigurationPlaces configurationPlaces(const QString& programDir);

// Where a school writes its configuration, in words for a message: the files, joined by "ili".
QString schoolConfigurationWhere(const QString& programDir);

}  // namespace platform
