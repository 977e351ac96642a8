/*
 * Edits a zip archive held in memory. The constructor copies the bytes into a libzip source and
 * opens an archive on it, lookups and changes go through that archive, and finish writes it back
 * into the same source, from which the result is read. Until then changes are only registered with
 * libzip, so put bytes must stay alive up to the write. The private methods throw ArchiveError,
 * which the overrides turn into an EngineFailure through caught().
 */
#include "archive/libzip/libzipeditor.h"

#include "archive/libzip/zipcause.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <deque>

namespace archive {
namespace {

// Entries left alone are copied into the result as they are, their compressed data untouched.
class LibzipEditor : public EngineEditor {
public:
    LibzipEditor(const QByteArray& bytes, const QString& name);
    ~LibzipEditor() override;
    LibzipEditor(const LibzipEditor&) = delete;
    LibzipEditor& operator=(const LibzipEditor&) = delete;

    std::optional<QString> find(const QString& entryName, Qt::CaseSensitivity cs) const override;
    EngineFailure read(const QString& entryName, qint64 maxBytes, QByteArray& result) const override
    {
        return caught([&] { result = readEntry(entryName, maxBytes); });
    }
    EngineFailure put(const QString& entryName, QByteArray bytes) override
    {
        return caught([&] { putEntry(entryName, std::move(bytes)); });
    }
    EngineFailure remove(const QString& entryName) override
    {
        return caught([&] { removeEntry(entryName); });
    }
    EngineFailure finish(QByteArray& result) override
    {
        return caught([&] { result = written(); });
    }

private:
    qint64 indexOf(const QString& entryName) const;  // -1 when there is none
    [[noreturn]] void fail(const QString& what) const;
    QByteArray readEntry(const QString& entryName, qint64 maxBytes) const;
    void putEntry(const QString& entryName, QByteArray bytes);
    void removeEntry(const QString& entryName);
    QByteArray written();

    QString name_;
    // Our own reference; the open archive holds a second one, so the source outlives zip_close.
    zip_source_t* source_ = nullptr;
    zip_t* za_ = nullptr;
    std::deque<QByteArray> buffers_;  // libzip reads the put entries from these when it writes
};

LibzipEditor::LibzipEditor(const QByteArray& bytes, const QString& name) : name_(name)
{
    zip_error_t error;
    zip_error_init(&error);
    if (bytes.isEmpty()) {
        // libzip would take no bytes at all for an archive without entries.
        zip_error_set(&error, ZIP_ER_NOZIP, 0);
    } else if (void* copy = std::malloc(std::size_t(bytes.size()) + 1)) {
        // libzip gets a copy of its own: once it has written the archive, libzip 1.7 frees the
        // source's first buffer even when told that it does not own it.
        std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
        // The 1 hands the copy to the source, but only if the source is created; otherwise the
        // copy is still ours to free.
        source_ = zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &error);
        if (!source_)
            std::free(copy);
    } else {
        zip_error_set(&error, ZIP_ER_MEMORY, 0);
    }
    if (source_) {
        zip_source_keep(source_);  // the written archive is read back from it after zip_close
        za_ = zip_open_from_source(source_, ZIP_CHECKCONS, &error);
        if (!za_) {  // both references are still ours
            zip_source_free(source_);
            zip_source_free(source_);
            source_ = nullptr;
        }
    }
    // A constructor that throws gets no destructor call, so the source must already be released
    // here. The cause is read before zip_error_fini, which frees the error's text.
    if (!za_) {
        const QString cause = zipErrorText(&error);
        zip_error_fini(&error);
        throw ArchiveError(QStringLiteral("Arhiva %1 se ne može otvoriti: %2").arg(name_, cause), cause);
    }
    zip_error_fini(&error);
}

LibzipEditor::~LibzipEditor()
{
    if (za_)
        zip_discard(za_);
    if (source_)
        zip_source_free(source_);
}

void LibzipEditor::fail(const QString& what) const
{
    // Once written() has cleared za_, what can still fail is reading the source back, so the
    // source holds the error.
    const QString cause = za_ ? zipErrorText(zip_get_error(za_)) : zipErrorText(zip_source_error(source_));
    throw ArchiveError(QStringLiteral("Arhiva %1: %2: %3").arg(name_, what, cause), cause);
}

qint64 LibzipEditor::indexOf(const QString& entryName) const
{
    return za_ ? zip_name_locate(za_, entryName.toUtf8().constData(), 0) : -1;
}

std::optional<QString> LibzipEditor::find(const QString& entryName, Qt::CaseSensitivity cs) const
{
    if (!za_)
        return std::nullopt;
    const QByteArray name = entryName.toUtf8();
    zip_int64_t index = zip_name_locate(za_, name.constData(), 0);
    // The exact name goes first, so with both "A.xml" and "a.xml" stored, asking for "a.xml" gives
    // that one. Returning the stored spelling matters because read, put and remove match letter
    // case exactly.
    if (index < 0 && cs == Qt::CaseInsensitive)
        index = zip_name_locate(za_, name.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return QString::fromUtf8(zip_get_name(za_, zip_uint64_t(index), 0));
}

QByteArray LibzipEditor::readEntry(const QString& entryName, qint64 maxBytes) const
{
    const qint64 index = indexOf(entryName);
    if (index < 0)
        throw ArchiveError(QStringLiteral("U arhivi %1 nema stavke %2.").arg(name_, entryName));
    zip_file_t* file = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!file) {
        const QString cause = zipErrorText(zip_get_error(za_));
        throw ArchiveError(
            QStringLiteral("Stavka %1 arhive %2 se ne može otvoriti: %3").arg(entryName, name_, cause),
            cause);
    }
    QByteArray bytes;
    const qsizetype piece = 256 * 1024;
    for (;;) {
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        const zip_int64_t got = zip_fread(file, bytes.data() + at, zip_uint64_t(piece));
        if (got < 0) {
            zip_fclose(file);
            throw ArchiveError(
                QStringLiteral("Stavka %1 arhive %2 se ne može pročitati.").arg(entryName, name_));
        }
        bytes.resize(at + qsizetype(got));
        // Checked after each piece, so at most one piece beyond the bound is ever held. With
        // maxBytes 300000 and full pieces of 262144, the first passes and the second makes 524288,
        // which is refused; exactly 300000 bytes would be accepted.
        if (bytes.size() > maxBytes) {
            zip_fclose(file);
            throw ArchiveError(
                QStringLiteral("Stavka %1 arhive %2 je veća od dopuštenog.").arg(entryName, name_), QString(),
                ArchiveError::Kind::EntryTooLarge);
        }
        if (got == 0)
            break;
    }
    zip_fclose(file);
    return bytes;
}

void LibzipEditor::putEntry(const QString& entryName, QByteArray bytes)
{
    // The 0 below leaves ownership with us, and libzip keeps only the pointer. The deque never
    // moves earlier elements as it grows, and bytes put twice under one name both stay until the
    // write.
    const QByteArray& kept = buffers_.emplace_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(za_, kept.constData(), zip_uint64_t(kept.size()), 0);
    const qint64 index = indexOf(entryName);
    const bool done = source
                      && (index >= 0 ? zip_file_replace(za_, zip_uint64_t(index), source, 0) == 0
                                     : zip_file_add(za_, entryName.toUtf8().constData(), source, 0) >= 0);
    // libzip takes the source over only on success, so a failed replace or add must free it here;
    // freeing a null source does nothing.
    if (!done) {
        zip_source_free(source);
        fail(QStringLiteral("stavka %1 se ne može zapisati").arg(entryName));
    }
}

void LibzipEditor::removeEntry(const QString& entryName)
{
    const qint64 index = indexOf(entryName);
    if (index >= 0 && zip_delete(za_, zip_uint64_t(index)) != 0)
        fail(QStringLiteral("stavka %1 se ne može izbaciti").arg(entryName));
}

QByteArray LibzipEditor::written()
{
    // On failure libzip keeps the handle valid, so za_ stays set for fail() to read its error and
    // for the destructor to discard. On success the handle is gone, and only then may the buffers
    // be released.
    if (zip_close(za_) != 0)
        fail(QStringLiteral("arhiva se ne može zapisati"));
    za_ = nullptr;
    buffers_.clear();
    QByteArray bytes;
    bool ok = zip_source_open(source_) == 0;
    if (ok) {
        // The position at the end gives the size; the source is then rewound and must deliver
        // exactly that many bytes, a short read counting as failure.
        ok = zip_source_seek(source_, 0, SEEK_END) == 0;
        const zip_int64_t size = zip_source_tell(source_);
        ok = ok && size >= 0 && zip_source_seek(source_, 0, SEEK_SET) == 0;
        if (ok) {
            bytes.resize(qsizetype(size));
            ok = zip_source_read(source_, bytes.data(), zip_uint64_t(size)) == size;
        }
        zip_source_close(source_);
    }
    if (!ok)
        fail(QStringLiteral("zapisana arhiva se ne može pročitati"));
    return bytes;
}

}  // namespace

std::unique_ptr<EngineEditor> makeLibzipEditor(const QByteArray& bytes, const QString& name)
{
    return std::make_unique<LibzipEditor>(bytes, name);
}

}  // namespace archive
