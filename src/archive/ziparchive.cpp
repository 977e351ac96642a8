#include "archive/ziparchive.h"

#include "archive/zipcause.h"
#include <QFileInfo>

#include <zip.h>

namespace archive {
namespace {

// The archive opened with flags; a failure is thrown as "Arhiva PATH <failure>: <libzip's cause>".
zip_t* openArchive(const QString& path, int flags, const QString& failure)
{
    int code = 0;
    // libzip takes file names in UTF-8 on every system (on Windows not in the local code page).
    zip_t* za = zip_open(path.toUtf8().constData(), flags, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString cause = zipErrorText(&error);
        zip_error_fini(&error);
        throw ArchiveError(QStringLiteral("Arhiva %1 %2: %3").arg(path, failure, cause));
    }
    return za;
}

}  // namespace

ZipWriter::ZipWriter(const QString& path)
    : target(path), za(openArchive(path, ZIP_CREATE | ZIP_TRUNCATE, QStringLiteral("se ne može napraviti")))
{
}

ZipWriter::~ZipWriter()
{
    if (za)
        zip_discard(za);
}

void ZipWriter::fail(const QString& what) const
{
    throw ArchiveError(
        QStringLiteral("Arhiva %1: %2: %3").arg(target, what, zipErrorText(zip_get_error(za))));
}

void ZipWriter::protect(qint64 index, const QString& password, const QString& entryName)
{
    if (password.isEmpty())
        return;
    if (zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData()) != 0)
        fail(QStringLiteral("stavka %1 se ne može zaštititi lozinkom").arg(entryName));
}

void ZipWriter::add(const QString& entryName, zip_source_t* source, const QString& password)
{
    const zip_int64_t index =
        zip_file_add(za, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("stavka %1 se ne može dodati").arg(entryName));
    }
    protect(index, password, entryName);
}

void ZipWriter::addFile(const QString& entryName, const QString& file, const QString& password)
{
    if (!QFileInfo(file).isFile())
        throw ArchiveError(
            QStringLiteral("Datoteka %1 ne postoji i ne može se staviti u arhivu %2.").arg(file, target));
    zip_source_t* source = zip_source_file(za, file.toUtf8().constData(), 0, -1);
    if (!source)
        fail(QStringLiteral("datoteka %1 se ne može pročitati").arg(file));
    add(entryName, source, password);
}

void ZipWriter::addBytes(const QString& entryName, const QByteArray& bytes, const QString& password)
{
    buffers.push_back(bytes);
    const QByteArray& kept = buffers.back();
    zip_source_t* source = zip_source_buffer(za, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        fail(QStringLiteral("stavka %1 se ne može dodati").arg(entryName));
    add(entryName, source, password);
}

void ZipWriter::close()
{
    if (!za)
        return;
    // An archive without entries is not written by libzip at all; an empty archive is still a
    // backup that went wrong, so it is refused.
    if (zip_get_num_entries(za, 0) == 0)
        throw ArchiveError(
            QStringLiteral("Arhiva %1 bila bi prazna: nijedna datoteka nije za pakiranje.").arg(target));
    if (zip_close(za) != 0)
        fail(QStringLiteral("arhiva se ne može zapisati"));
    za = nullptr;
    buffers.clear();
}

ZipReader::ZipReader(const QString& path)
    : source(path), za(openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS, QStringLiteral("se ne može otvoriti")))
{
}

ZipReader::~ZipReader()
{
    if (za)
        zip_discard(za);
}

QStringList ZipReader::entries() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    return names;
}

qint64 ZipReader::indexOf(const QString& entryName) const
{
    const zip_int64_t index = zip_name_locate(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        throw ArchiveError(QStringLiteral("U arhivi %1 nema stavke %2.").arg(source, entryName));
    return index;
}

bool ZipReader::isProtected(const QString& entryName) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(indexOf(entryName)), 0, &st) != 0)
        return false;
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

QByteArray ZipReader::read(const QString& entryName, qint64 maxBytes, const QString& password) const
{
    const zip_uint64_t index = zip_uint64_t(indexOf(entryName));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw ArchiveError(QStringLiteral("Stavka %1 arhive %2 je oštećena.").arg(entryName, source));
    if (st.size > zip_uint64_t(maxBytes))
        throw ArchiveError(
            QStringLiteral("Stavka %1 arhive %2 je veća od dopuštenog.").arg(entryName, source));
    const QByteArray pw = password.toUtf8();
    zip_file_t* f = zip_fopen_index_encrypted(za, index, 0, password.isEmpty() ? nullptr : pw.constData());
    if (!f)
        throw ArchiveError(QStringLiteral("Stavka %1 arhive %2 se ne može otvoriti: %3")
                               .arg(entryName, source, zipErrorText(zip_get_error(za))));
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < qint64(st.size)) {
        const zip_int64_t n = zip_fread(f, bytes.data() + got, st.size - zip_uint64_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    // A wrong password shows here at the latest: the AES check or the CRC fails.
    const bool closed = zip_fclose(f) == 0;
    const bool ok = closed && got == qint64(st.size);
    if (!ok)
        throw ArchiveError(
            QStringLiteral("Stavka %1 arhive %2 se ne može pročitati (pogrešna lozinka ili oštećenje).")
                .arg(entryName, source));
    return bytes;
}

}  // namespace archive
