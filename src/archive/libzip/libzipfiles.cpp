// The archives of files through libzip: the writer and the reader of the module veskora_zip, and the
// module's entry.

#include "archive/libzip/libzipeditor.h"
#include "archive/libzip/zipcause.h"

#include <QFile>
#include <QFileInfo>
#include <vector>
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

// libzip writes the whole archive to a temporary file beside the target and renames it only when it
// closes without error, so a failure never leaves half an archive under the target's name.
class LibzipWriter : public EngineWriter {
public:
    explicit LibzipWriter(const QString& path)
        : target(path),
          za(openArchive(path, ZIP_CREATE | ZIP_TRUNCATE, QStringLiteral("se ne može napraviti")))
    {
    }
    ~LibzipWriter() override
    {
        if (za)
            zip_discard(za);
    }
    LibzipWriter(const LibzipWriter&) = delete;
    LibzipWriter& operator=(const LibzipWriter&) = delete;

    EngineFailure addFile(const QString& entryName, const QString& file, const QString& password) override
    {
        return caught([&] {
            if (!QFileInfo(file).isFile())
                throw ArchiveError(QStringLiteral("Datoteka %1 ne postoji i ne može se staviti u arhivu %2.")
                                       .arg(file, target));
            zip_source_t* source = zip_source_file(za, file.toUtf8().constData(), 0, -1);
            if (!source)
                fail(QStringLiteral("datoteka %1 se ne može pročitati").arg(file));
            add(entryName, source, password);
        });
    }

    EngineFailure addBytes(const QString& entryName, const QByteArray& bytes,
                           const QString& password) override
    {
        return caught([&] {
            buffers.push_back(bytes);
            const QByteArray& kept = buffers.back();
            zip_source_t* source = zip_source_buffer(za, kept.constData(), zip_uint64_t(kept.size()), 0);
            if (!source)
                fail(QStringLiteral("stavka %1 se ne može dodati").arg(entryName));
            add(entryName, source, password);
        });
    }

    EngineFailure close() override
    {
        return caught([&] {
            if (!za)
                return;
            // An archive without entries is not written by libzip at all; an empty archive is still a
            // backup that went wrong, so it is refused.
            if (zip_get_num_entries(za, 0) == 0)
                throw ArchiveError(
                    QStringLiteral("Arhiva %1 bila bi prazna: nijedna datoteka nije za pakiranje.")
                        .arg(target));
            if (zip_close(za) != 0)
                fail(QStringLiteral("arhiva se ne može zapisati"));
            za = nullptr;
            buffers.clear();
        });
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ArchiveError(
            QStringLiteral("Arhiva %1: %2: %3").arg(target, what, zipErrorText(zip_get_error(za))));
    }

    void protect(zip_int64_t index, const QString& password, const QString& entryName)
    {
        if (password.isEmpty())
            return;
        if (zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData())
            != 0)
            fail(QStringLiteral("stavka %1 se ne može zaštititi lozinkom").arg(entryName));
    }

    // The entry from source (taken over, freed on failure), protected by password when one is given.
    void add(const QString& entryName, zip_source_t* source, const QString& password)
    {
        const zip_int64_t index =
            zip_file_add(za, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail(QStringLiteral("stavka %1 se ne može dodati").arg(entryName));
        }
        protect(index, password, entryName);
    }

    QString target;
    zip_t* za = nullptr;
    std::vector<QByteArray> buffers;  // the bytes of addBytes live until close()
};

class LibzipReader : public EngineReader {
public:
    explicit LibzipReader(const QString& path)
        : source(path),
          za(openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS, QStringLiteral("se ne može otvoriti")))
    {
    }
    ~LibzipReader() override
    {
        if (za)
            zip_discard(za);
    }
    LibzipReader(const LibzipReader&) = delete;
    LibzipReader& operator=(const LibzipReader&) = delete;

    QStringList entries() const override
    {
        QStringList names;
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        return names;
    }

    EngineFailure isProtected(const QString& entryName, bool& result) const override
    {
        return caught([&] {
            zip_stat_t st;
            zip_stat_init(&st);
            result = zip_stat_index(za, zip_uint64_t(indexOf(entryName)), 0, &st) == 0
                     && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        });
    }

    EngineFailure read(const QString& entryName, qint64 maxBytes, const QString& password,
                       QByteArray& result) const override
    {
        return caught([&] { result = readEntry(entryName, maxBytes, password); });
    }

private:
    zip_int64_t indexOf(const QString& entryName) const
    {
        const zip_int64_t index = zip_name_locate(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        if (index < 0)
            throw ArchiveError(QStringLiteral("U arhivi %1 nema stavke %2.").arg(source, entryName));
        return index;
    }

    QByteArray readEntry(const QString& entryName, qint64 maxBytes, const QString& password) const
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
        zip_file_t* f =
            zip_fopen_index_encrypted(za, index, 0, password.isEmpty() ? nullptr : pw.constData());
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

    QString source;
    zip_t* za = nullptr;
};

class LibzipEngine : public ZipEngine {
public:
    EngineFailure openWriter(const QString& path, std::unique_ptr<EngineWriter>& result) override
    {
        return caught([&] { result = std::make_unique<LibzipWriter>(path); });
    }
    EngineFailure openReader(const QString& path, std::unique_ptr<EngineReader>& result) override
    {
        return caught([&] { result = std::make_unique<LibzipReader>(path); });
    }
    EngineFailure openEditor(const QByteArray& bytes, const QString& name,
                             std::unique_ptr<EngineEditor>& result) override
    {
        return caught([&] { result = makeLibzipEditor(bytes, name); });
    }
};

}  // namespace
}  // namespace archive

// The module's one entry, found by name: its engine, which lives as long as the program.
extern "C" Q_DECL_EXPORT archive::ZipEngine* veskoraZipEngine()
{
    static archive::LibzipEngine engine;
    return &engine;
}
