#include "app/configuration.h"

#include "app/settings.h"
#include "platform/configplaces.h"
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

namespace {

QString programDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// Every "name = value" line of the files, a later file and a later line winning. A cafile line is
// resolved against the folder of the file that holds it.
QHash<QString, QString> configurationLines()
{
    QHash<QString, QString> values;
    for (const QString& path : configurationFiles()) {
        QByteArray bytes;
        try {
            bytes = platform::readWholeFile(path, 1024 * 1024);
        } catch (const platform::ReadError&) {
            continue;  // a place without a file adds nothing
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
            QString value = line.mid(equals + 1).trimmed();
            if (name == QLatin1String("cafile") && !value.isEmpty())
                value = QFileInfo(path).dir().absoluteFilePath(value);
            values.insert(name, value);
        }
    }
    return values;
}

}  // namespace

QStringList configurationFiles()
{
    const platform::ConfigurationPlaces places = platform::configurationPlaces(programDir());
    return QStringList{places.defaults} + places.school;
}

QString configurationWhere() { return platform::schoolConfigurationWhere(programDir()); }

QHash<QString, QString> configuredValues()
{
    QHash<QString, QString> values = configurationLines();
    for (auto it = values.begin(); it != values.end();)
        it = configuredSettings().contains(it.key()) ? std::next(it) : values.erase(it);
    return values;
}

QString trustedCertificatesFile() { return configurationLines().value(QStringLiteral("cafile")); }

QString configuredValue(const QString& name) { return configuredValues().value(name); }

void setBackupServiceAccount(Settings& settings)
{
    const QHash<QString, QString> configured = configuredValues();
    for (const char* name : {"korftpserver", "korftpime", "korftppwd"})
        settings.set(QString::fromLatin1(name), configured.value(QString::fromLatin1(name)));
    settings.set(QStringLiteral("korftpport"), QStringLiteral("21"));
}

void fillMinistryParticulars(Settings& settings)
{
    const QHash<QString, QString> configured = configuredValues();
    for (const char* name : {"kormin3", "korminmail", "korminoib", "korobv1", "korobv2"}) {
        const QString setting = QString::fromLatin1(name);
        if (settings.text(setting).trimmed().isEmpty() && configured.contains(setting))
            settings.set(setting, configured.value(setting));
    }
}

}  // namespace app
