#include "registry/registryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace registry {

QByteArray readRegistryFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        throw RegistryFileError(QStringLiteral("%1 je mapa, a ne datoteka.").arg(shown));
    if (!QFileInfo::exists(path))
        throw RegistryFileError(QStringLiteral("Datoteka %1 ne postoji.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString cause = file.error() == QFileDevice::PermissionsError
                                  ? QStringLiteral("nema prava za čitanje")
                                  : file.errorString();
        throw RegistryFileError(QStringLiteral("Datoteka %1 se ne može otvoriti: %2.").arg(shown, cause));
    }
    const auto tooLarge = [&] {
        return RegistryFileError(
            QStringLiteral("Datoteka %1 je prevelika za uvoz (više od %2 MB); odaberite izvoz iz e-matice.")
                .arg(shown)
                .arg(maxRegistryFileBytes / (1024 * 1024)));
    };
    if (file.size() > maxRegistryFileBytes)
        throw tooLarge();
    // Read with a bound: a device or a growing file may give more than its size said.
    QByteArray bytes = file.read(maxRegistryFileBytes + 1);
    if (bytes.size() > maxRegistryFileBytes)
        throw tooLarge();
    if (file.error() != QFileDevice::NoError)
        throw RegistryFileError(
            QStringLiteral("Datoteka %1 se ne može pročitati: %2.").arg(shown, file.errorString()));
    // No text export holds a NUL byte (UTF-16 aside, which starts with its mark): a workbook, an
    // archive or a picture chosen by mistake would give a pupil for every stretch of its bytes.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0'))
        throw RegistryFileError(QStringLiteral("Datoteka %1 nije tekstualna datoteka (izvoz iz e-matice); "
                                               "ništa nije uvezeno.")
                                    .arg(shown));
    return bytes;
}

QString importSummary(const ImportCounts& counts)
{
    return QStringLiteral("dodano učenika: %1, promijenjeno učenika: %2, preskočeno redaka: %3")
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.skipped);
}

QString folderOfFile(const QString& path)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QStringList liveValues(const store::Table& table, const QString& field)
{
    QStringList values;
    const int f = table.field(field);
    for (int r = 1; r <= table.countAll(); ++r) {
        const store::Row row = table.row(r);
        if (!row.deleted())
            values << store::rtrim(row.value(f).toString());
    }
    return values;
}

}  // namespace registry
