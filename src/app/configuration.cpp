#include "app/configuration.h"

#include "app/settings.h"
#include "platform/readwhole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

const QStringList& configuredSettings()
{
    static const QStringList names{
        // the backup service: FTP account of the internet backup, mail account and archive
        // password of the exit backup
        QStringLiteral("korftpserver"),
        QStringLiteral("korftpime"),
        QStringLiteral("korftppwd"),
        QStringLiteral("korsmtpserverazp"),
        QStringLiteral("korsmtpimeazp"),
        QStringLiteral("korsmtppwdazp"),
        QStringLiteral("korzippwdazp"),
        // the ministry: address line, e-mail, OIB, payer number in two parts
        QStringLiteral("kormin3"),
        QStringLiteral("korminmail"),
        QStringLiteral("korminoib"),
        QStringLiteral("korobv1"),
        QStringLiteral("korobv2"),
    };
    return names;
}

QString configurationFile()
{
    const QString fromEnvironment = qEnvironmentVariable("VESKORA_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return (programDir.isEmpty() ? QStringLiteral(".") : programDir) + QStringLiteral("/veskora.conf");
}

namespace {

// Every "name = value" line of the file, the last line for a name winning.
QHash<QString, QString> configurationLines()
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
        values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

}  // namespace

QHash<QString, QString> configuredValues()
{
    QHash<QString, QString> values = configurationLines();
    for (auto it = values.begin(); it != values.end();)
        it = configuredSettings().contains(it.key()) ? std::next(it) : values.erase(it);
    return values;
}

QString trustedCertificatesFile()
{
    const QString file = configurationLines().value(QStringLiteral("cafile"));
    if (file.isEmpty())
        return {};
    return QFileInfo(configurationFile()).dir().absoluteFilePath(file);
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
