#include "app/configuration.h"

#include "app/settings.h"
#include "platform/readwhole.h"

#include <QCoreApplication>
#include <QFile>

namespace app {

const QStringList& configuredSettings()
{
    static const QStringList names{
        // the backup service: FTP account of the internet backup, mail account and archive
        // password of the exit backup
        QStringLiteral("korftpserver"), QStringLiteral("korftpime"), QStringLiteral("korftppwd"),
        QStringLiteral("korsmtpserverazp"), QStringLiteral("korsmtpimeazp"), QStringLiteral("korsmtppwdazp"),
        QStringLiteral("korzippwdazp"),
        // the ministry: address line, e-mail, OIB, payer number in two parts
        QStringLiteral("kormin3"), QStringLiteral("korminmail"), QStringLiteral("korminoib"),
        QStringLiteral("korobv1"), QStringLiteral("korobv2"),
    };
    return names;
}

QString configurationFile()
{
    const QString fromEnvironment = qEnvironmentVariable("VESKORA_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return (programDir.isEmpty() ? QStringLiteral(".") : programDir) + QStringLiteral("/veskora.conf");
}

QHash<QString, QString> configuredValues()
{
    QHash<QString, QString> values;
    QByteArray bytes;
    try {
        bytes = platform::readWholeFile(configurationFile(), 1024 * 1024);
    } catch (const platform::ReadError&) {
        return values;
    }
    // Lines "name = value"; blank lines and lines starting with # are ignored. The value is the
    // rest of the line without surrounding blanks, taken literally (no quotes, no escapes).
    const QString text = QString::fromUtf8(bytes).remove(u'\r');
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed();
        if (configuredSettings().contains(name))
            values.insert(name, line.mid(equals + 1).trimmed());  // the last line for a name wins
    }
    return values;
}

QString configuredValue(const QString& name) { return configuredValues().value(name); }

void setBackupServiceAccount(Settings& settings)
{
    const QHash<QString, QString> configured = configuredValues();
    for (const char* name : {"korftpserver", "korftpime", "korftppwd"})
        settings.set(QString::fromLatin1(name), configured.value(QString::fromLatin1(name)));
    settings.set(QStringLiteral("korftpport"), QStringLiteral("21"));
}

}  // namespace app
