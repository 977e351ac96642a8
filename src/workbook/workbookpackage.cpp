#include "workbook/workbookpackage.h"

#include "platform/readwhole.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <cstring>

namespace computation::workbook_detail {

namespace {

QString folderOf(const QString& part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}

// A relationship target as a part name: relative to the source part's folder, or absolute from
// the package root when it begins with a slash.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = decoded.startsWith(u'/') ? decoded : folderOf(sourcePart) + decoded;
    QStringList segments;
    for (const QString& segment : joined.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return segments.join(u'/');
}

}  // namespace

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void cannotOpen(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može otvoriti: %1 (%2)").arg(shown(path), reason));
}

[[noreturn]] void cannotSave(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može spremiti: %1 (%2)").arg(shown(path), reason));
}

std::string_view localName(const char* qualified)
{
    const std::string_view name(qualified);
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string prefixOf(pugi::xml_node node)
{
    const std::string_view name(node.name());
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

bool isElement(pugi::xml_node node, std::string_view local)
{
    return node.type() == pugi::node_element && localName(node.name()) == local;
}

pugi::xml_node childElement(pugi::xml_node parent, std::string_view local)
{
    for (pugi::xml_node child : parent.children())
        if (isElement(child, local))
            return child;
    return {};
}

std::vector<pugi::xml_node> childElements(pugi::xml_node parent, std::string_view local)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : parent.children())
        if (isElement(child, local))
            found.push_back(child);
    return found;
}

QString relationshipId(pugi::xml_node node)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view name(attribute.name());
        if (name.find(':') != std::string_view::npos && localName(attribute.name()) == "id")
            return QString::fromUtf8(attribute.value());
    }
    return {};
}

QString text(pugi::xml_attribute attribute)
{
    return QString::fromUtf8(attribute.value());
}

void setAttribute(pugi::xml_node node, const char* name, const QString& value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

bool isTrue(pugi::xml_attribute attribute)
{
    const std::string_view value(attribute.value());
    return value == "1" || value == "true";
}

QString xmlSafe(const QString& value)
{
    QString safe;
    safe.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        if (ch.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            safe += ch;
            safe += value[++i];
            continue;
        }
        const char16_t c = ch.unicode();
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' ||
                             (c >= 0x20 && !ch.isSurrogate() && c != 0xFFFE && c != 0xFFFF);
        if (allowed)
            safe += ch;
    }
    return safe;
}

QByteArray serialize(pugi::xml_document& document)
{
    // The part is written out as UTF-8, so a declaration naming another encoding must follow.
    for (pugi::xml_node node : document.children())
        if (node.type() == pugi::node_declaration && node.attribute("encoding"))
            node.attribute("encoding").set_value("UTF-8");

    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override
        {
            bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        }
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

Package::Package(const QByteArray& archive, const QString& workbookPath) : workbookPath_(workbookPath)
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip gets a copy of its own: once it has written the archive, libzip 1.7 frees the
    // source's first buffer even when told that it does not own it.
    void* copy = std::malloc(std::size_t(archive.size()) + 1);
    if (copy) {
        std::memcpy(copy, archive.constData(), std::size_t(archive.size()));
        source_ = zip_source_buffer_create(copy, zip_uint64_t(archive.size()), 1, &error);
        if (!source_)
            std::free(copy);
    }
    if (source_) {
        zip_source_keep(source_);  // the written archive is read back from it after zip_close
        zip_ = zip_open_from_source(source_, ZIP_CHECKCONS, &error);
        if (!zip_) {  // both references are still ours
            zip_source_free(source_);
            zip_source_free(source_);
            source_ = nullptr;
        }
    }
    if (!zip_) {
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        cannotOpen(workbookPath_, QStringLiteral("nije ispravna radna knjiga .xlsx: %1").arg(detail));
    }
    zip_error_fini(&error);
}

Package::~Package()
{
    if (zip_)
        zip_discard(zip_);
    if (source_)
        zip_source_free(source_);
}

std::optional<QByteArray> Package::read(const QString& part) const
{
    const zip_int64_t index = locate(part);
    if (index < 0)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file)
        cannotOpen(workbookPath_, QStringLiteral("dio %1 se ne može pročitati: %2")
                                      .arg(part, QString::fromUtf8(zip_strerror(zip_))));
    // The size the archive declares is not believed: a small archive can inflate to gigabytes.
    // The part is read in pieces and refused once it passes the limit.
    QByteArray bytes;
    const qsizetype piece = 256 * 1024;
    for (;;) {
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        const zip_int64_t got = zip_fread(file, bytes.data() + at, zip_uint64_t(piece));
        if (got < 0) {
            zip_fclose(file);
            cannotOpen(workbookPath_, QStringLiteral("dio %1 se ne može pročitati").arg(part));
        }
        bytes.resize(at + qsizetype(got));
        if (bytes.size() > platform::workbookPartLimit) {
            zip_fclose(file);
            cannotOpen(workbookPath_, QStringLiteral("dio %1 je veći od %2")
                                          .arg(part, platform::describeLimit(platform::workbookPartLimit)));
        }
        if (got == 0)
            break;
    }
    zip_fclose(file);
    return bytes;
}

QByteArray Package::require(const QString& part) const
{
    auto bytes = read(part);
    if (!bytes)
        cannotOpen(workbookPath_, QStringLiteral("nedostaje dio %1").arg(part));
    return *bytes;
}

void Package::replace(const QString& part, QByteArray bytes)
{
    const QByteArray& kept = buffers_.emplace_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(zip_, kept.constData(), zip_uint64_t(kept.size()), 0);
    const zip_int64_t index = locate(part);
    const bool done = source && (index >= 0 ? zip_file_replace(zip_, zip_uint64_t(index), source, 0) == 0
                                            : zip_file_add(zip_, part.toUtf8().constData(), source, 0) >= 0);
    if (!done) {
        zip_source_free(source);
        cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
    }
}

void Package::remove(const QString& part)
{
    const zip_int64_t index = locate(part);
    if (index >= 0 && zip_delete(zip_, zip_uint64_t(index)) != 0)
        cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
}

QByteArray Package::commit()
{
    if (zip_close(zip_) != 0)
        cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
    zip_ = nullptr;
    QByteArray bytes;
    bool ok = zip_source_open(source_) == 0;
    if (ok) {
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
        cannotSave(workbookPath_, QString::fromUtf8(zip_error_strerror(zip_source_error(source_))));
    return bytes;
}

// Part names are not case-sensitive in a package.
zip_int64_t Package::locate(const QString& part) const
{
    const QByteArray name = part.toUtf8();
    const zip_int64_t exact = zip_name_locate(zip_, name.constData(), 0);
    return exact >= 0 ? exact : zip_name_locate(zip_, name.constData(), ZIP_FL_NOCASE);
}

pugi::xml_document parsePart(const Package& package, const QString& part, const QString& workbookPath)
{
    const QByteArray bytes = package.require(part);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result)
        cannotOpen(workbookPath, QStringLiteral("dio %1 nije ispravan XML: %2, na mjestu %3")
                                     .arg(part, QString::fromUtf8(result.description()))
                                     .arg(result.offset));
    return document;
}

QString relationshipsOf(const QString& part)
{
    const QString folder = folderOf(part);
    return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

std::vector<Relationship> readRelationships(const Package& package, const QString& sourcePart,
                                            const QString& workbookPath)
{
    const QString relsPart = relationshipsOf(sourcePart);
    if (!package.read(relsPart))
        return {};
    const pugi::xml_document document = parsePart(package, relsPart, workbookPath);
    std::vector<Relationship> relationships;
    for (pugi::xml_node node : childElements(document.document_element(), "Relationship")) {
        Relationship relationship;
        relationship.id = text(node.attribute("Id"));
        relationship.type = text(node.attribute("Type"));
        relationship.external = QString::fromUtf8(node.attribute("TargetMode").value()) == u"External";
        relationship.part = resolveTarget(sourcePart, text(node.attribute("Target")));
        relationships.push_back(relationship);
    }
    return relationships;
}

const Relationship* findByType(const std::vector<Relationship>& relationships, QStringView typeEnd)
{
    for (const Relationship& relationship : relationships)
        if (!relationship.external && relationship.type.endsWith(typeEnd))
            return &relationship;
    return nullptr;
}

QByteArray readWorkbook(const QString& path)
{
    try {
        return platform::readWholeFile(path, platform::workbookFileLimit);
    } catch (const platform::ReadError& e) {
        cannotOpen(path, e.cause());
    }
}

void writeFile(const QString& path, const QByteArray& bytes, const QString& workbookPath)
{
    try {
        platform::saveFileSafely(path, bytes);
    } catch (const platform::SaveError& e) {
        cannotSave(workbookPath, e.cause());
    }
}

void replaceWorkbook(const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes, path);
}

Container containerOf(const QByteArray& bytes)
{
    if (bytes.startsWith("PK\x03\x04"))
        return Container::Zip;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Container::Ole;
    return Container::Other;
}

}  // namespace computation::workbook_detail
