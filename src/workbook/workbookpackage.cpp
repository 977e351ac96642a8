/*
 * Reads and edits an .xlsx package in memory and turns failures of the archive, XML and file
 * layers into workbook errors that name the user's file. A Package finds parts by name, parsePart
 * turns them into XML trees, and relationships lead from one part to the next. Changed trees are
 * serialized and put back with replace, and commit then yields the new archive as bytes. Nothing
 * reaches the disk until those bytes are passed to one of the writing functions.
 */
#include "workbook/workbookpackage.h"

#include "platform/readwhole.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

namespace workbook::detail {

namespace {

// Keeps the trailing slash: xl/workbook.xml gives xl/. A name without a slash gives an empty
// folder, because lastIndexOf returns -1 and the length becomes 0.
QString folderOf(const QString& part) { return part.left(part.lastIndexOf(u'/') + 1); }

// A relationship target as a part name: relative to the source part's folder, or absolute from
// the package root when it begins with a slash.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    // Targets are URIs, so percent escapes are decoded before the path is split. From
    // xl/worksheets/sheet1.xml, the target ../comments1.xml is joined to
    // xl/worksheets/../comments1.xml and ends as xl/comments1.xml.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = decoded.startsWith(u'/') ? decoded : folderOf(sourcePart) + decoded;
    QStringList segments;
    for (const QString& segment : joined.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            // A step above the package root is ignored.
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return segments.join(u'/');
}

}  // namespace

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void cannotOpen(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može otvoriti: %1 (%2)").arg(shown(path), reason));
}

[[noreturn]] void cannotSave(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može spremiti: %1 (%2)").arg(shown(path), reason));
}

// The result points into the given string and is valid only as long as that string is.
std::string_view localName(const char* qualified)
{
    const std::string_view name(qualified);
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The colon is included, so the prefix can be put straight before a local name; without a prefix
// the result is empty.
std::string prefixOf(pugi::xml_node node)
{
    const std::string_view name(node.name());
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

bool isElement(pugi::xml_node node, std::string_view local)
{
    // The type test keeps out processing instructions and the declaration, which have names as
    // well.
    return node.type() == pugi::node_element && localName(node.name()) == local;
}

pugi::xml_node childElement(pugi::xml_node parent, std::string_view local)
{
    for (pugi::xml_node child : parent.children())
        if (isElement(child, local))
            return child;
    // An empty node can be used like any other in pugixml, so lookups can be chained and the
    // result tested once at the end.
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
        // The colon is required, so a plain id attribute is not mistaken for a relationship id.
        if (name.find(':') != std::string_view::npos && localName(attribute.name()) == "id")
            return QString::fromUtf8(attribute.value());
    }
    return {};
}

// A missing attribute gives an empty string, so callers cannot tell it from an empty one.
QString text(pugi::xml_attribute attribute) { return QString::fromUtf8(attribute.value()); }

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
    // XML Schema allows both spellings of true; a missing attribute counts as false.
    return value == "1" || value == "true";
}

QString xmlSafe(const QString& value)
{
    QString safe;
    safe.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        // A character beyond the 16-bit range is stored as two surrogates, which are kept as a
        // pair. A surrogate without its partner fails the test below and is dropped.
        if (ch.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            safe += ch;
            safe += value[++i];
            continue;
        }
        const char16_t c = ch.unicode();
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r'
                             || (c >= 0x20 && !ch.isSurrogate() && c != 0xFFFE && c != 0xFFFF);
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
    // Raw format adds no indentation, which would bring new whitespace into the part. The
    // no-declaration flag only stops pugixml from adding a default one; a declaration kept from
    // parsing is still written.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

// The try block covers the member initializers, so a damaged archive is reported as a workbook
// error. The handler uses the parameter, because the members no longer exist once a constructor
// has failed.
Package::Package(const QByteArray& archive, const QString& workbookPath)
try : workbookPath_(workbookPath), zip_(archive, shown(workbookPath)) {
} catch (const archive::ArchiveError& e) {
    cannotOpen(workbookPath, QStringLiteral("nije ispravna radna knjiga .xlsx: %1").arg(e.cause()));
}

std::optional<QByteArray> Package::read(const QString& part) const
{
    // The entry is looked up first, so it is read under the spelling stored in the archive. A part
    // that is absent is no error here; require() makes it one.
    const std::optional<QString> name = zip_.find(part, Qt::CaseInsensitive);
    if (!name)
        return std::nullopt;
    try {
        return zip_.read(*name, platform::workbookPartLimit);
    } catch (const archive::ArchiveError& e) {
        if (e.kind() == archive::ArchiveError::Kind::EntryTooLarge)
            cannotOpen(workbookPath_, QStringLiteral("dio %1 je veći od %2")
                                          .arg(part, platform::describeLimit(platform::workbookPartLimit)));
        cannotOpen(workbookPath_,
                   e.cause().isEmpty()
                       ? QStringLiteral("dio %1 se ne može pročitati").arg(part)
                       : QStringLiteral("dio %1 se ne može pročitati: %2").arg(part, e.cause()));
    }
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
    try {
        // An existing part is replaced under its stored spelling, since putting it under another
        // letter case could leave two entries for one part. A new part gets the name as given.
        zip_.put(zip_.find(part, Qt::CaseInsensitive).value_or(part), std::move(bytes));
    } catch (const archive::ArchiveError& e) {
        cannotSave(workbookPath_, e.cause());
    }
}

void Package::remove(const QString& part)
{
    try {
        // Removing a part that is not there does nothing.
        if (const std::optional<QString> name = zip_.find(part, Qt::CaseInsensitive))
            zip_.remove(*name);
    } catch (const archive::ArchiveError& e) {
        cannotSave(workbookPath_, e.cause());
    }
}

QByteArray Package::commit()
{
    try {
        return zip_.finish();
    } catch (const archive::ArchiveError& e) {
        cannotSave(workbookPath_, e.cause());
    }
}

pugi::xml_document parsePart(const Package& package, const QString& part, const QString& workbookPath)
{
    const QByteArray bytes = package.require(part);
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), size_t(bytes.size()),
                             pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result)
        cannotOpen(workbookPath, QStringLiteral("dio %1 nije ispravan XML: %2, na mjestu %3")
                                     .arg(part, QString::fromUtf8(result.description()))
                                     .arg(result.offset));
    return document;
}

// xl/workbook.xml gives xl/_rels/workbook.xml.rels, and the empty name of the package root gives
// _rels/.rels.
QString relationshipsOf(const QString& part)
{
    const QString folder = folderOf(part);
    return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

std::vector<Relationship> readRelationships(const Package& package, const QString& sourcePart,
                                            const QString& workbookPath)
{
    const QString relsPart = relationshipsOf(sourcePart);
    // A part need not have relationships, so a missing file means an empty list, while a damaged
    // one throws in parsePart.
    if (!package.read(relsPart))
        return {};
    const pugi::xml_document document = parsePart(package, relsPart, workbookPath);
    std::vector<Relationship> relationships;
    for (pugi::xml_node node : childElements(document.document_element(), "Relationship")) {
        Relationship relationship;
        relationship.id = text(node.attribute("Id"));
        relationship.type = text(node.attribute("Type"));
        relationship.external = QString::fromUtf8(node.attribute("TargetMode").value()) == u"External";
        // An external target is resolved in the same way, but the result names no part of the
        // package, so external has to be checked before this is used.
        relationship.part = resolveTarget(sourcePart, text(node.attribute("Target")));
        relationships.push_back(relationship);
    }
    return relationships;
}

// Returns the first internal match as a pointer into the vector, valid only while the vector lives
// and is not changed.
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

// The two paths differ for temporary files: a failure to write one is still reported under the
// workbook the user chose.
void writeFile(const QString& path, const QByteArray& bytes, const QString& workbookPath)
{
    try {
        platform::saveFileSafely(path, bytes);
    } catch (const platform::SaveError& e) {
        cannotSave(workbookPath, e.cause());
    }
}

void replaceWorkbook(const QString& path, const QByteArray& bytes) { writeFile(path, bytes, path); }

Container containerOf(const QByteArray& bytes)
{
    // Only the leading bytes count, so a renamed file is still recognised; an empty or shorter
    // file matches neither signature and is Other.
    if (bytes.startsWith("PK\x03\x04"))
        return Container::Zip;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Container::Ole;
    return Container::Other;
}

}  // namespace workbook::detail
