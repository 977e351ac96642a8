/*
 * Turns the finished exit archive into one MIME message held in memory, together with the envelope
 * for sending it. The account data come from the settings, so useConfiguredMailAccount has to run
 * first to bring in configured values, then exitBackupConfigured to tell whether sending makes
 * sense, and composeExitMail last, once the archive is on the disk. Nothing is sent here; the
 * caller passes envelope and message to the network.
 */
#include "backup/exitmail.h"
#include "platform/refusal.h"

#include "app/configuration.h"
#include "app/settings.h"
#include "platform/readwhole.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>
#include <stdexcept>

namespace backup {
namespace {

// A header word in RFC 2047 form when it holds more than plain ASCII.
QByteArray headerText(const QString& text)
{
    // Control characters fail the test too, so a line break in a setting ends up inside the Base64
    // and cannot start a new header line. One letter such as "Š" is enough to encode the whole
    // text.
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters, each ending in CR LF.
QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray b = bytes.toBase64();
    QByteArray out;
    // Room for the line ends as well: 100 Base64 characters make lines of 76 and 24, and 100 + 1 *
    // 2 + 2 = 104 is just what they need with two CR LF pairs.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QString quotedName(const QString& name)
{
    // The name is put between quotation marks in the To header, where either of these characters
    // would end the quoted string early or escape what follows.
    QString q = name;
    q.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    return q;
}

}  // namespace

QString exitMailSubject(const app::Settings& settings)
{
    return QStringLiteral("daziv backup ") + settings.text(QStringLiteral("korime1")).trimmed()
           + QLatin1Char(' ') + settings.text(QStringLiteral("kormjesto")).trimmed();
}

void useConfiguredMailAccount(app::Settings& settings)
{
    // An empty configured value is skipped, so it cannot wipe out what the settings already hold.
    const QHash<QString, QString> configured = app::configuredValues();
    for (const char* name : {"korsmtpserverazp", "korsmtpimeazp", "korsmtppwdazp", "korzippwdazp"}) {
        const QString value = configured.value(QString::fromLatin1(name));
        if (!value.isEmpty())
            settings.set(QString::fromLatin1(name), value);
    }
}

bool exitBackupConfigured(const app::Settings& settings)
{
    // The same four keys as in useConfiguredMailAccount; a key added to one list belongs in the
    // other. A value of blanks only counts as not set.
    for (const char* name : {"korsmtpserverazp", "korsmtpimeazp", "korsmtppwdazp", "korzippwdazp"})
        if (settings.text(QString::fromLatin1(name)).trimmed().isEmpty())
            return false;
    return true;
}

ExitMail composeExitMail(const app::Settings& settings, const QString& archivePath, const QDateTime& now)
{
    // The archive is read before anything is composed, so an unreadable one ends the call with no
    // half-built mail.
    QByteArray attachment;
    try {
        attachment = platform::readWholeFile(archivePath, platform::copiedFileLimit);
    } catch (const platform::ReadError& e) {
        platform::refuse(QStringLiteral("Prilog %1 se ne može dodati: %2").arg(archivePath, e.cause()));
    }

    const QString account = settings.text(QStringLiteral("korsmtpimeazp")).trimmed();
    const QString displayName = account.section(QLatin1Char('@'), 0, 0);
    const QString subject = exitMailSubject(settings);
    const QString attachmentName = QFileInfo(archivePath).fileName();

    ExitMail mail;
    mail.envelope.server = settings.text(QStringLiteral("korsmtpserverazp")).trimmed();
    mail.envelope.user = account;
    // Taken untrimmed, unlike the server and the account, so blanks at its ends stay part of the
    // password.
    mail.envelope.password = settings.text(QStringLiteral("korsmtppwdazp"));
    mail.envelope.from = account;
    mail.envelope.recipients = {account};

    // Both parts are Base64, whose alphabet has no underscore, so this boundary cannot turn up
    // inside their content.
    const QByteArray boundary = "=_veskora_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // Empty when the account has no at sign; the Message-ID then uses a fixed word as its
    // right-hand side.
    const QByteArray domain = account.section(QLatin1Char('@'), 1).toLatin1();
    QByteArray m;
    // The C locale keeps day and month names English whatever the user's language, and the time is
    // converted to UTC to agree with the fixed +0000.
    m += "Date: " + QLocale::c().toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
         + " +0000\r\n";
    m += "From: <" + account.toUtf8() + ">\r\n";
    m += "To: \"" + headerText(quotedName(displayName)) + "\" <" + account.toUtf8() + ">\r\n";
    m += "Subject: " + headerText(subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@"
         + (domain.isEmpty() ? QByteArray("veskora") : domain) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    // The empty line ends the message headers; what follows belongs to the parts.
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(subject.toUtf8());
    m += "--" + boundary + "\r\n";
    m += "Content-Type: application/zip; name=\"" + attachmentName.toUtf8() + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + attachmentName.toUtf8() + "\"\r\n\r\n";
    m += base64Lines(attachment);
    // The two closing hyphens mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    mail.message = m;
    return mail;
}

}  // namespace backup
