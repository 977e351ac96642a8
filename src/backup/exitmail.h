#pragma once
// The exit backup's mail: one message from the backup account to itself, subject and body
// "daziv backup <school> <place>", the archive attached.

#include "platform/network.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace app {
class Settings;
}

namespace backup {

struct ExitMail {
    platform::MailEnvelope envelope;
    QByteArray message;  // the whole MIME message, CR LF line ends
};

// The subject (and body): "daziv backup " + trimmed korime1 + " " + trimmed kormjesto.
QString exitMailSubject(const app::Settings& settings);

// The mail over the account korsmtpserverazp, korsmtpimeazp, korsmtppwdazp. The recipient's
// display name is the part of the address before its at sign. Throws std::runtime_error when the
// archive cannot be read (the attachment cannot be added).
ExitMail composeExitMail(const app::Settings& settings, const QString& archivePath, const QDateTime& now);

// The mail account and the archive password belong to the installation: a value configured in
// veskora.conf replaces what the settings hold (an older settings file may keep an empty one).
void useConfiguredMailAccount(app::Settings& settings);

// True when the mail account and the archive password are all set.
bool exitBackupConfigured(const app::Settings& settings);

}  // namespace backup
