/*
 * Writes lines of oib, first name, surname and yearly basis into the first sheet of an Excel
 * workbook. fillWorkbook reads the file and chooses by its first bytes: a zip container is edited
 * in memory by fillArchive, while an old .xls is converted with LibreOffice, filled the same way
 * and converted back. In fillArchive, Package handles the container and SheetEditor the sheet's
 * XML, after which the calculation chain and the recalculation flag are brought in line. The
 * chosen file is replaced as the last step, so a WorkbookError thrown earlier leaves it as it was.
 */
#include "computation/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace computation {

// The message is stored as UTF-8, so what() has to be decoded as UTF-8 to keep its Croatian
// letters.
WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

constexpr int maxColumn = 16384;  // XFD
constexpr int maxRow = 1048576;

// ---------------------------------------------------------------------------------------------
// Messages

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// This helper and the two after it always throw. Callers rely on that and go on after the call
// site without a return or an else branch.
[[noreturn]] void cannotOpen(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može otvoriti: %1 (%2)").arg(shown(path), reason));
}

[[noreturn]] void cannotSave(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može spremiti: %1 (%2)").arg(shown(path), reason));
}

[[noreturn]] void cannotConvert(const QString& path, const QString& reason)
{
    throw WorkbookError(
        QStringLiteral("Radna knjiga se ne može pretvoriti programom LibreOffice: %1 (%2)").arg(shown(path), reason));
}

// ---------------------------------------------------------------------------------------------
// Cell references

int columnFromLetters(QStringView letters)
{
    // Letters count in base 26 without a zero digit: A is 1, Z is 26, AA is 1 * 26 + 1 = 27. The
    // limit is tested after each letter, so a long name cannot overflow the int. The result 0
    // means not a column, which covers an empty text too.
    int column = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return 0;
        column = column * 26 + (c - u'A' + 1);
        if (column > maxColumn)
            return 0;
    }
    return column;
}

QString columnLetters(int column)
{
    QString letters;
    // The 1 is subtracted because there is no zero digit. For 28, 27 % 26 = 1 gives B and 27 / 26
    // = 1 then gives A, so the result is AB.
    while (column > 0) {
        letters.prepend(QChar(u'A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return letters;
}

QString cellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

// Both numbers count from 1, as the sheet does.
struct CellRef {
    int row = 0;
    int column = 0;
};

std::optional<CellRef> parseCellRef(QStringView text)
{
    // The text is split at the first character that is not a letter, so B7 gives row 7, column 2.
    // $A$1 is refused, because nothing stands before its first dollar and the column comes out as
    // 0.
    qsizetype split = 0;
    while (split < text.size() && text[split].isLetter())
        ++split;
    bool ok = false;
    const int row = text.mid(split).toInt(&ok);
    const int column = columnFromLetters(text.left(split));
    if (!ok || row < 1 || row > maxRow || column == 0)
        return std::nullopt;
    return CellRef{row, column};
}

// "A1:H20" or "A1".
std::optional<std::pair<CellRef, CellRef>> parseRange(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    const auto first = parseCellRef(colon < 0 ? text : text.left(colon));
    // A single reference is a range whose two ends are the same cell; if either end cannot be read
    // there is no range at all.
    const auto last = colon < 0 ? first : parseCellRef(text.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return std::pair{*first, *last};
}

// ---------------------------------------------------------------------------------------------
// XML: elements are matched by local name, so a part written with a namespace prefix (x:row) is
// read like one without; new elements take the prefix of the part's root.

std::string_view localName(const char* qualified)
{
    // The returned view points into the name passed in and lasts no longer than that does.
    const std::string_view name(qualified);
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The colon is kept, so x:worksheet gives "x:" and a new element's name is simply the prefix
// followed by the local name; without a prefix the result is empty.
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

// Without a match an empty node comes back. pugixml lets calls on an empty node run without
// effect, so lookups can be chained and the result tested once at the end.
pugi::xml_node childElement(pugi::xml_node parent, std::string_view local)
{
    for (pugi::xml_node child : parent.children())
        if (isElement(child, local))
            return child;
    return {};
}

// The matches are collected first, so a caller can remove or insert siblings while going through
// them.
std::vector<pugi::xml_node> childElements(pugi::xml_node parent, std::string_view local)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : parent.children())
        if (isElement(child, local))
            found.push_back(child);
    return found;
}

// The relationship id of a sheet element: r:id, whatever the prefix is called.
QString relationshipId(pugi::xml_node node)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view name(attribute.name());
        // A name without a colon is passed over, so a plain id attribute is not taken for the
        // relationship id.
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

// A missing attribute has an empty value and therefore counts as false.
bool isTrue(pugi::xml_attribute attribute)
{
    const std::string_view value(attribute.value());
    return value == "1" || value == "true";
}

// Characters that XML 1.0 cannot hold are left out of a written text.
QString xmlSafe(const QString& value)
{
    QString safe;
    safe.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        // The two halves of a surrogate pair are kept together as one character. A half standing
        // alone falls through to the test below and is dropped.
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
    // Raw format adds no indentation, so the whitespace kept by parsePart goes out as it came in.
    // The no-declaration flag only stops pugixml from adding a default declaration; one that was
    // parsed is a node of the document and is still written.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

// ---------------------------------------------------------------------------------------------
// The zip container, worked on in memory. Entries that are not replaced are copied by libzip as
// they are.

class Package {
public:
    Package(const QByteArray& archive, const QString& workbookPath) : workbookPath_(workbookPath)
    {
        zip_error_t error;
        zip_error_init(&error);
        // libzip gets a copy of its own: once it has written the archive, libzip 1.7 frees the
        // source's first buffer even when told that it does not own it.
        void* copy = std::malloc(std::size_t(archive.size()) + 1);
        // One byte more than the archive is requested, so even an empty archive asks for memory
        // and a null pointer means that the allocation failed.
        if (copy) {
            std::memcpy(copy, archive.constData(), std::size_t(archive.size()));
            // The argument 1 hands the copy over to the source, which frees it later. If no source
            // was made, the copy is still ours and is freed here.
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
            // The text is copied out before zip_error_fini releases the error. Throwing from a
            // constructor skips the destructor, which is why the source has already been freed
            // above.
            const QString detail = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            cannotOpen(workbookPath_, QStringLiteral("nije ispravna radna knjiga .xlsx: %1").arg(detail));
        }
        zip_error_fini(&error);
    }
    ~Package()
    {
        // Discarding drops changes that were not committed. After a successful commit() zip_ is
        // null and only the reference to the source is left to release.
        if (zip_)
            zip_discard(zip_);
        if (source_)
            zip_source_free(source_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    std::optional<QByteArray> read(const QString& part) const
    {
        const zip_int64_t index = locate(part);
        // A part that is not there is an answer, not an error; a part that is there but cannot be
        // read throws. require() turns the first case into an error too.
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        zip_file_t* file = zip_stat_index(zip_, zip_uint64_t(index), 0, &stat) == 0
                               ? zip_fopen_index(zip_, zip_uint64_t(index), 0)
                               : nullptr;
        if (!file)
            cannotOpen(workbookPath_, QStringLiteral("dio %1 se ne može pročitati: %2")
                                          .arg(part, QString::fromUtf8(zip_strerror(zip_))));
        // The buffer starts uninitialised because the read fills it. A read shorter than the
        // stated size is refused below, so no unfilled bytes reach the caller.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (got < 0 || zip_uint64_t(got) != stat.size)
            cannotOpen(workbookPath_, QStringLiteral("dio %1 se ne može pročitati").arg(part));
        return bytes;
    }

    QByteArray require(const QString& part) const
    {
        auto bytes = read(part);
        if (!bytes)
            cannotOpen(workbookPath_, QStringLiteral("nedostaje dio %1").arg(part));
        return *bytes;
    }

    void replace(const QString& part, QByteArray bytes)
    {
        // libzip is told not to own these bytes and reads them only at commit, so they must stay
        // in place until then. A deque does not move its elements when it grows at the end.
        const QByteArray& kept = buffers_.emplace_back(std::move(bytes));
        zip_source_t* source = zip_source_buffer(zip_, kept.constData(), zip_uint64_t(kept.size()), 0);
        const zip_int64_t index = locate(part);
        // An existing entry is replaced and a missing one added under the given name. libzip takes
        // the source over only when that succeeds, so after a failure it is freed here.
        const bool done = source && (index >= 0 ? zip_file_replace(zip_, zip_uint64_t(index), source, 0) == 0
                                                : zip_file_add(zip_, part.toUtf8().constData(), source, 0) >= 0);
        if (!done) {
            zip_source_free(source);
            cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
        }
    }

    void remove(const QString& part)
    {
        // Removing a part that the archive does not hold does nothing.
        const zip_int64_t index = locate(part);
        if (index >= 0 && zip_delete(zip_, zip_uint64_t(index)) != 0)
            cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
    }

    // The archive with its changes.
    QByteArray commit()
    {
        // Closing writes the changed archive into the memory source and frees the handle, so zip_
        // is cleared to keep the destructor off it. If closing fails, the handle is still valid
        // and the destructor discards it. No other method may be called after a successful commit.
        if (zip_close(zip_) != 0)
            cannotSave(workbookPath_, QString::fromUtf8(zip_strerror(zip_)));
        zip_ = nullptr;
        QByteArray bytes;
        bool ok = zip_source_open(source_) == 0;
        if (ok) {
            // The size is found by going to the end and asking for the position; the read then
            // starts again from the beginning.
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

private:
    // Part names are not case-sensitive in a package.
    zip_int64_t locate(const QString& part) const
    {
        const QByteArray name = part.toUtf8();
        // The exact name is tried first, so it wins over an entry that differs only in case. A
        // negative result means that neither search found the part.
        const zip_int64_t exact = zip_name_locate(zip_, name.constData(), 0);
        return exact >= 0 ? exact : zip_name_locate(zip_, name.constData(), ZIP_FL_NOCASE);
    }

    // Our own reference, which keeps the written archive readable after zip_close has released the
    // other one.
    zip_source_t* source_ = nullptr;
    zip_t* zip_ = nullptr;
    QString workbookPath_;
    std::deque<QByteArray> buffers_;  // libzip reads replaced parts from these at commit
};

pugi::xml_document parsePart(const Package& package, const QString& part, const QString& workbookPath)
{
    const QByteArray bytes = package.require(part);
    pugi::xml_document document;
    // Comments, declarations and whitespace are all kept, so the stretches of a part that are not
    // edited survive being written out again. load_buffer copies its input, so the document does
    // not depend on bytes after this.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result)
        cannotOpen(workbookPath, QStringLiteral("dio %1 nije ispravan XML: %2, na mjestu %3")
                                     .arg(part, QString::fromUtf8(result.description()))
                                     .arg(result.offset));
    return document;
}

// ---------------------------------------------------------------------------------------------
// Part names and relationships

QString folderOf(const QString& part)
{
    // The slash stays on: xl/workbook.xml gives xl/. Without a slash lastIndexOf gives -1 and the
    // folder is empty.
    return part.left(part.lastIndexOf(u'/') + 1);
}

QString relationshipsOf(const QString& part)
{
    // xl/workbook.xml gives xl/_rels/workbook.xml.rels. An empty part name stands for the package
    // itself and gives _rels/.rels, which is where the search for the workbook begins.
    const QString folder = folderOf(part);
    return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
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

struct Relationship {
    QString id;
    QString type;
    QString part;  // the resolved target
    bool external = false;
};

std::vector<Relationship> readRelationships(const Package& package, const QString& sourcePart,
                                            const QString& workbookPath)
{
    const QString relsPart = relationshipsOf(sourcePart);
    // A part without relationships simply has no such companion part, so this gives an empty list
    // and not an error.
    if (!package.read(relsPart))
        return {};
    const pugi::xml_document document = parsePart(package, relsPart, workbookPath);
    std::vector<Relationship> relationships;
    for (pugi::xml_node node : childElements(document.document_element(), "Relationship")) {
        Relationship relationship;
        relationship.id = text(node.attribute("Id"));
        relationship.type = text(node.attribute("Type"));
        relationship.external = QString::fromUtf8(node.attribute("TargetMode").value()) == u"External";
        // An external target goes through the same resolving, but the result is not a part name.
        // Test external before using part, as findByType and locateFirstSheet do.
        relationship.part = resolveTarget(sourcePart, text(node.attribute("Target")));
        relationships.push_back(relationship);
    }
    return relationships;
}

// Relationship types end alike in the transitional and the strict form.
const Relationship* findByType(const std::vector<Relationship>& relationships, QStringView typeEnd)
{
    // The result points into the vector, so the caller has to keep the vector alive while using
    // it.
    for (const Relationship& relationship : relationships)
        if (!relationship.external && relationship.type.endsWith(typeEnd))
            return &relationship;
    return nullptr;
}

struct FirstSheet {
    QString workbookPart;  // xl/workbook.xml
    QString sheetPart;     // the first sheet's part
    QString sheetId;       // its sheetId, as the calculation chain names it
    QString calcChainPart; // empty when the workbook has none
    QString calcChainRelationshipId;
};

FirstSheet locateFirstSheet(const Package& package, const QString& workbookPath)
{
    FirstSheet sheet;
    // The path runs from the package's relationships to the workbook part, from its first sheet
    // element to a relationship id, and from there to the sheet's part. First means first in the
    // sheets element, the order of the tabs; the part's own name can carry any number.
    const auto rootRelationships = readRelationships(package, QString(), workbookPath);
    const Relationship* main = findByType(rootRelationships, u"/officeDocument");
    sheet.workbookPart = main ? main->part : QStringLiteral("xl/workbook.xml");
    if (sheet.workbookPart.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive))
        cannotOpen(workbookPath, QStringLiteral("radna knjiga je u binarnom obliku .xlsb; spremite je kao .xlsx"));

    const pugi::xml_document workbook = parsePart(package, sheet.workbookPart, workbookPath);
    const pugi::xml_node root = workbook.document_element();
    const pugi::xml_node first = childElement(childElement(root, "sheets"), "sheet");
    if (!isElement(root, "workbook") || !first)
        cannotOpen(workbookPath, QStringLiteral("radna knjiga nema nijednog lista"));
    // Only strings are copied into the result, since the nodes end with the workbook document when
    // this function returns.
    sheet.sheetId = text(first.attribute("sheetId"));

    const auto relationships = readRelationships(package, sheet.workbookPart, workbookPath);
    const QString id = relationshipId(first);
    const Relationship* target = nullptr;
    for (const Relationship& relationship : relationships)
        if (relationship.id == id && !relationship.external)
            target = &relationship;
    if (!target)
        cannotOpen(workbookPath, QStringLiteral("prvi list nema svoj dio u radnoj knjizi"));
    // A chart sheet, for example, has a relationship type of its own and no cells to write into.
    if (!target->type.endsWith(u"/worksheet"))
        cannotOpen(workbookPath, QStringLiteral("prvi list nije tablica"));
    sheet.sheetPart = target->part;

    // The calculation chain is optional, and without one both fields stay empty.
    if (const Relationship* chain = findByType(relationships, u"/calcChain")) {
        sheet.calcChainPart = chain->part;
        sheet.calcChainRelationshipId = chain->id;
    }
    return sheet;
}

// ---------------------------------------------------------------------------------------------
// The first sheet

class SheetEditor {
public:
    // The editor holds handles into the document and changes it in place, so the document must
    // outlive the editor. The caller serializes it after the last write.
    SheetEditor(pugi::xml_document& document, const QString& workbookPath)
    {
        worksheet_ = document.document_element();
        prefix_ = prefixOf(worksheet_);
        sheetData_ = childElement(worksheet_, "sheetData");
        if (!isElement(worksheet_, "worksheet") || !sheetData_)
            cannotOpen(workbookPath, QStringLiteral("prvi list nema tablice s podacima"));

        // A row without its number follows the one before it; every row gets its number written
        // out, so that a row put in between cannot shift the ones after it.
        int previous = 0;
        for (pugi::xml_node row : childElements(sheetData_, "row")) {
            // A number that cannot be read comes back as 0 and is refused below. Rows marked 5,
            // unmarked, 9 become 5, 6 and 9.
            int number = row.attribute("r").as_int(0);
            if (!row.attribute("r"))
                number = previous + 1;
            if (number < 1 || number > maxRow)
                cannotOpen(workbookPath, QStringLiteral("prvi list ima neispravan broj retka"));
            setAttribute(row, "r", QString::number(number));
            rows_.emplace(number, row);
            previous = number;
        }
        // Remembered for cells that do not exist yet: a column's style is needed when a new cell
        // is put into it.
        for (pugi::xml_node cols : childElements(worksheet_, "cols"))
            for (pugi::xml_node col : childElements(cols, "col"))
                columnStyles_.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(),
                                         text(col.attribute("style"))});
    }

    void writeText(int row, int column, const QString& value)
    {
        // The cell is emptied before the text is looked at, so an empty value also clears what
        // stood there.
        pugi::xml_node cell = emptiedCell(row, column);
        const QString safe = xmlSafe(value);
        if (safe.isEmpty())
            return;  // an empty text leaves the cell empty, as typing nothing would
        // The text is stored in the cell itself, so the workbook's shared string part needs no
        // change. emptiedCell has already removed an earlier t attribute, so there is no second
        // one.
        cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = cell.append_child(element("is").c_str()).append_child(element("t").c_str());
        // Without this mark a reader may drop the blanks at the ends of the text.
        if (safe.front().isSpace() || safe.back().isSpace())
            t.append_attribute("xml:space").set_value("preserve");
        t.append_child(pugi::node_pcdata).set_value(safe.toUtf8().constData());
    }

    void writeNumber(int row, int column, const QString& number)
    {
        // A cell without a t attribute holds a number, so none is added. The text must use a
        // decimal point, as basisNumber writes it.
        pugi::xml_node cell = emptiedCell(row, column);
        cell.append_child(element("v").c_str()).append_child(pugi::node_pcdata).set_value(number.toUtf8().constData());
    }

    // The cells written over that held a formula; their calculation chain entries must go.
    const std::set<QString>& overwrittenFormulas() const { return overwrittenFormulas_; }

private:
    // Both ends belong to the range, and columns count from 1.
    struct ColumnStyle {
        int min = 0;
        int max = 0;
        QString style;
    };

    std::string element(const char* local) const { return prefix_ + local; }

    pugi::xml_node row(int number)
    {
        auto found = rows_.find(number);
        pugi::xml_node node;
        if (found != rows_.end()) {
            node = found->second;
        } else {
            // Rows have to stand in ascending order in the sheet. With rows 3 and 8 present, a new
            // row 5 goes in before 8; a number above all others is appended.
            const auto next = rows_.upper_bound(number);
            node = next != rows_.end() ? sheetData_.insert_child_before(element("row").c_str(), next->second)
                                       : sheetData_.append_child(element("row").c_str());
            setAttribute(node, "r", QString::number(number));
            // The map has to follow the sheet, or a later write to the same row would create it a
            // second time.
            rows_.emplace(number, node);
        }
        // The spans hint of a row would no longer cover its cells.
        node.remove_attribute("spans");
        return node;
    }

    // The cells of a row by column, each with its reference written out.
    std::map<int, pugi::xml_node> cellsOf(pugi::xml_node rowNode)
    {
        std::map<int, pugi::xml_node> cells;
        const int rowNumber = rowNode.attribute("r").as_int();
        int previous = 0;
        for (pugi::xml_node cell : childElements(rowNode, "c")) {
            const auto ref = parseCellRef(QString::fromUtf8(cell.attribute("r").value()));
            // A cell without a readable reference stands one column after the cell before it: C3
            // followed by an unmarked cell makes that one D3. Writing the reference out keeps a
            // cell inserted later from shifting it.
            const int column = ref ? ref->column : previous + 1;
            if (!ref)
                setAttribute(cell, "r", cellName(rowNumber, column));
            cells.emplace(column, cell);
            previous = column;
        }
        return cells;
    }

    // The cell at row and column with its value and formula taken out and its style kept; a new
    // cell, put in column order, takes the style a spreadsheet program would give it.
    pugi::xml_node emptiedCell(int rowNumber, int column)
    {
        extendDimension(rowNumber, column);
        pugi::xml_node rowNode = row(rowNumber);
        const auto cells = cellsOf(rowNode);
        if (const auto found = cells.find(column); found != cells.end()) {
            pugi::xml_node cell = found->second;
            // Has to come before the contents are removed, because it reads the formula of this
            // cell and passes it on to the cells that share it.
            releaseFormula(cell, rowNumber, column);
            // The names are collected first, since removing an attribute while going through the
            // list would break the loop. Everything except reference and style goes: a type left
            // over from a shared string would make a new number be read as an index into the
            // string table.
            std::vector<std::string> drop;
            for (pugi::xml_attribute attribute : cell.attributes())
                if (std::string_view(attribute.name()) != "r" && std::string_view(attribute.name()) != "s")
                    drop.emplace_back(attribute.name());
            for (const std::string& name : drop)
                cell.remove_attribute(name.c_str());
            while (cell.first_child())
                cell.remove_child(cell.first_child());
            return cell;
        }

        pugi::xml_node before;
        // Cells stand in column order, so a new one goes before the next higher column. Without
        // one it goes before extLst, which has to stay last in the row, or else at the end.
        if (const auto next = cells.upper_bound(column); next != cells.end())
            before = next->second;
        else
            before = childElement(rowNode, "extLst");
        pugi::xml_node cell = before ? rowNode.insert_child_before(element("c").c_str(), before)
                                     : rowNode.append_child(element("c").c_str());
        setAttribute(cell, "r", cellName(rowNumber, column));
        const QString style = styleOfNewCell(rowNode, column);
        if (!style.isEmpty())
            setAttribute(cell, "s", style);
        return cell;
    }

    QString styleOfNewCell(pugi::xml_node rowNode, int column) const
    {
        // The row's style counts only when the row is marked as having its own format. Otherwise
        // the column's style applies, and an empty result leaves the cell with the default style.
        if (isTrue(rowNode.attribute("customFormat")) && rowNode.attribute("s"))
            return text(rowNode.attribute("s"));
        for (const ColumnStyle& style : columnStyles_)
            if (column >= style.min && column <= style.max)
                return style.style;
        return {};
    }

    // A cell that defines a shared formula for others: before it is written over, each cell that
    // shares the formula gets it written out in full, moved to its own place.
    void releaseFormula(pugi::xml_node cell, int rowNumber, int column)
    {
        pugi::xml_node formula = childElement(cell, "f");
        if (!formula)
            return;
        // Noted for every formula that is written over, shared or not, because fillArchive takes
        // these cells out of the calculation chain.
        overwrittenFormulas_.insert(cellName(rowNumber, column));
        const auto range = parseRange(QString::fromUtf8(formula.attribute("ref").value()));
        // Only the cell that defines a shared formula carries the range. A cell that merely uses
        // the formula can be written over without affecting the others.
        if (std::string_view(formula.attribute("t").value()) != "shared" || !range || !formula.attribute("si"))
            return;
        const std::string group = formula.attribute("si").value();
        const QString definition = QString::fromUtf8(formula.child_value());

        for (auto it = rows_.lower_bound(range->first.row); it != rows_.end() && it->first <= range->second.row;
             ++it) {
            for (const auto& [otherColumn, other] : cellsOf(it->second)) {
                pugi::xml_node shared = childElement(other, "f");
                // The cell being written over is skipped, as are ordinary formulas and those of
                // another shared group within the same range.
                if (other == cell || !shared || std::string_view(shared.attribute("t").value()) != "shared" ||
                    shared.attribute("si").value() != group)
                    continue;
                // Without these three attributes the formula is an ordinary one that stands on its
                // own text.
                shared.remove_attribute("t");
                shared.remove_attribute("si");
                shared.remove_attribute("ref");
                while (shared.first_child())
                    shared.remove_child(shared.first_child());
                // The distance is the position of the other cell minus that of the defining cell.
                // If B2 defines A2*2 for B2:B5, then B4 lies 2 rows down and gets A4*2.
                const QString moved = moveFormula(definition, it->first - rowNumber, otherColumn - column);
                shared.append_child(pugi::node_pcdata).set_value(moved.toUtf8().constData());
            }
        }
    }

    void extendDimension(int rowNumber, int column)
    {
        pugi::xml_attribute ref = childElement(worksheet_, "dimension").attribute("ref");
        const auto range = parseRange(QString::fromUtf8(ref.value()));
        // A sheet with no dimension, or one that cannot be read, is left as it is.
        if (!range)
            return;
        auto [first, last] = *range;
        // The range grows just enough to take the cell in: A1:H20 with a write to C25 becomes
        // A1:H25.
        first = {std::min(first.row, rowNumber), std::min(first.column, column)};
        last = {std::max(last.row, rowNumber), std::max(last.column, column)};
        const QString extended = cellName(first.row, first.column) + u':' + cellName(last.row, last.column);
        ref.set_value(extended.toUtf8().constData());
    }

    pugi::xml_node worksheet_;
    pugi::xml_node sheetData_;
    std::string prefix_;
    // Ordered by row number, which row() needs for finding the next higher row and releaseFormula
    // for walking a range.
    std::map<int, pugi::xml_node> rows_;
    std::vector<ColumnStyle> columnStyles_;
    std::set<QString> overwrittenFormulas_;
};

// The yearly basis as the sheet stores a number: a point before the decimals, no thousands mark.
QString basisNumber(qint64 cents)
{
    // The smallest qint64 has no positive counterpart, so 1 is added before negating and put back
    // in unsigned arithmetic.
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString number = QString::number(magnitude / 100);
    // 123450 gives 1234.5, 100005 gives 1000.05 and -7 gives -0.07. The closing zero is cut only
    // when there are decimals, so 10000 stays 100.
    if (const quint64 fraction = magnitude % 100) {
        number += u'.' + QString::number(fraction).rightJustified(2, u'0');
        if (number.endsWith(u'0'))
            number.chop(1);
    }
    return cents < 0 ? u'-' + number : number;
}

// ---------------------------------------------------------------------------------------------
// The other parts that follow a change of the sheet

// Takes the written-over cells of the first sheet out of the calculation chain. An entry without
// a sheet number belongs to the sheet of the entry before it. True when the chain is left empty.
bool pruneCalcChain(pugi::xml_document& chain, const QString& sheetId, const std::set<QString>& cells)
{
    const std::vector<pugi::xml_node> entries = childElements(chain.document_element(), "c");
    QString currentSheet;  // empty until an entry names its sheet
    std::size_t kept = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        pugi::xml_node entry = entries[i];
        if (entry.attribute("i"))
            currentSheet = text(entry.attribute("i"));
        // Entries before the first sheet number are treated as belonging to the first sheet.
        const bool onFirstSheet = currentSheet.isEmpty() || currentSheet == sheetId;
        if (!onFirstSheet || !cells.count(text(entry.attribute("r"))))
            continue;
        // Before an entry goes, its sheet number is passed to a follower that has none. If B2 with
        // sheet 1 is removed and B3 relied on it, B3 gets sheet 1 written out; otherwise it would
        // take the number of whichever entry then stands before it.
        if (i + 1 < entries.size() && !entries[i + 1].attribute("i") && !currentSheet.isEmpty())
            setAttribute(entries[i + 1], "i", currentSheet);
        entry.parent().remove_child(entry);
        --kept;
    }
    return kept == 0;
}

void removeRelationship(pugi::xml_document& relationships, const QString& id)
{
    for (pugi::xml_node node : childElements(relationships.document_element(), "Relationship"))
        if (text(node.attribute("Id")) == id)
            node.parent().remove_child(node);
}

void removeContentTypeOverride(pugi::xml_document& types, const QString& part)
{
    // The content types name a part with a leading slash, which the part names used here lack, so
    // it is added for the comparison.
    for (pugi::xml_node node : childElements(types.document_element(), "Override"))
        if (text(node.attribute("PartName")).compare(u'/' + part, Qt::CaseInsensitive) == 0)
            node.parent().remove_child(node);
}

// Asks the spreadsheet program to recalculate every formula when it opens the workbook. False when
// the workbook already asks for that.
bool requestFullCalculation(pugi::xml_document& workbook)
{
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node calcPr = childElement(root, "calcPr");
    if (!calcPr) {
        // calcPr comes after definedNames and before the parts listed here.
        static constexpr std::string_view laterElements[] = {
            "oleSize",      "customWorkbookViews", "pivotCaches",       "smartTagPr", "smartTagTypes",
            "webPublishing", "fileRecoveryPr",     "webPublishObjects", "extLst"};
        // The schema fixes the order of the workbook's children. The first of the later elements
        // marks the place, and without one calcPr goes at the end.
        pugi::xml_node before;
        for (pugi::xml_node child : root.children())
            if (!before && child.type() == pugi::node_element &&
                std::find(std::begin(laterElements), std::end(laterElements), localName(child.name())) !=
                    std::end(laterElements))
                before = child;
        const std::string name = prefixOf(root) + "calcPr";
        calcPr = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
    }
    if (isTrue(calcPr.attribute("fullCalcOnLoad")))
        return false;
    // Formulas keep their last results in the file, and those that depend on the written cells
    // would otherwise go on showing old values.
    setAttribute(calcPr, "fullCalcOnLoad", QStringLiteral("1"));
    return true;
}

// The .xlsx (or .xlsm) archive filled with the lines; nothing when there is nothing to write.
// workbookPath is the workbook the user chose, for the messages.
std::optional<QByteArray> fillArchive(const QByteArray& archive, const QString& workbookPath,
                                      const std::vector<WorkbookLine>& lines)
{
    // The workbook is opened and its first sheet checked before the lines are looked at, so an
    // unusable workbook is reported even when there is nothing to write.
    Package package(archive, workbookPath);
    const FirstSheet sheet = locateFirstSheet(package, workbookPath);
    pugi::xml_document sheetXml = parsePart(package, sheet.sheetPart, workbookPath);
    SheetEditor editor(sheetXml, workbookPath);
    if (lines.empty())
        return std::nullopt;  // nothing to write: the workbook stays as it is

    // Each line takes one row, going down from the first. Rows below the last line are not touched
    // and keep what they hold.
    int row = workbookFirstRow;
    for (const WorkbookLine& line : lines) {
        editor.writeText(row, workbookOibColumn, line.oib);
        editor.writeText(row, workbookFirstNameColumn, line.firstName.trimmed());
        editor.writeText(row, workbookSurnameColumn, line.surname.trimmed());
        editor.writeNumber(row, workbookBasisColumn, basisNumber(line.basisCents));
        ++row;
    }
    package.replace(sheet.sheetPart, serialize(sheetXml));

    // Only a formula that was written over makes the chain wrong, so otherwise the part is copied
    // unchanged. The extra read covers a relationship whose part is not in the archive.
    if (!editor.overwrittenFormulas().empty() && !sheet.calcChainPart.isEmpty() &&
        package.read(sheet.calcChainPart)) {
        pugi::xml_document chain = parsePart(package, sheet.calcChainPart, workbookPath);
        if (pruneCalcChain(chain, sheet.sheetId, editor.overwrittenFormulas())) {
            // An empty chain is not allowed: the part goes, with its relationship and content type.
            package.remove(sheet.calcChainPart);
            const QString relsPart = relationshipsOf(sheet.workbookPart);
            pugi::xml_document relationships = parsePart(package, relsPart, workbookPath);
            removeRelationship(relationships, sheet.calcChainRelationshipId);
            package.replace(relsPart, serialize(relationships));
            const QString typesPart = QStringLiteral("[Content_Types].xml");
            pugi::xml_document types = parsePart(package, typesPart, workbookPath);
            removeContentTypeOverride(types, sheet.calcChainPart);
            package.replace(typesPart, serialize(types));
        } else {
            package.replace(sheet.calcChainPart, serialize(chain));
        }
    }

    // This part has not been changed so far, so parsing it here sees its full content.
    pugi::xml_document workbook = parsePart(package, sheet.workbookPart, workbookPath);
    if (requestFullCalculation(workbook))
        package.replace(sheet.workbookPart, serialize(workbook));
    return package.commit();
}

// ---------------------------------------------------------------------------------------------
// Files

QByteArray readWorkbook(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it has got even when reading breaks off, so only the error state tells
    // a whole file from a partial one.
    if (file.error() != QFileDevice::NoError)
        cannotOpen(path, file.errorString());
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes, const QString& workbookPath)
{
    QFile file(path);
    // The flush pushes buffered bytes out, so a full disk shows up here and not unnoticed at
    // closing. The message names the user's workbook, since this path is a temporary one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        cannotSave(workbookPath, file.errorString());
}

// The workbook is replaced in one step by a rename, so it is either the old one or the new one.
void replaceWorkbook(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // If anything fails before the commit, QSaveFile throws its temporary file away and the
    // workbook keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        cannotSave(path, file.errorString());
}

enum class Container { Zip, Ole, Other };

// Decides by content, so a file with the wrong suffix is still sorted by what it holds.
Container containerOf(const QByteArray& bytes)
{
    if (bytes.startsWith("PK\x03\x04"))
        return Container::Zip;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Container::Ole;
    return Container::Other;
}

// ---------------------------------------------------------------------------------------------
// LibreOffice, for the old .xls workbooks

// A fresh profile for each run (runs on one profile fail), set to recalculate formulas when it
// loads the filled workbook, so the .xls it writes holds up-to-date results.
void prepareOfficeProfile(const QString& profile, const QString& workbookPath)
{
    static const QByteArray settings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";
    // The settings have to be in the profile before LibreOffice first starts with it, so this runs
    // ahead of both conversions.
    if (!QDir().mkpath(profile + QStringLiteral("/user")))
        cannotSave(workbookPath, QStringLiteral("privremena mapa se ne može napraviti"));
    writeFile(profile + QStringLiteral("/user/registrymodifications.xcu"), settings, workbookPath);
}

// Converts input into outputFolder with the filter ("xlsx:Calc MS Excel 2007 XML"); returns the
// path of the converted file.
QString convertWithOffice(const OfficeConverter& office, const QString& profile, const QString& input,
                          const QString& filter, const QString& outputFolder, const QString& workbookPath)
{
    // The part before the colon is the extension. LibreOffice names its result after the input, so
    // radna_knjiga.xls converted into the folder xlsx is expected as xlsx/radna_knjiga.xlsx.
    const QString extension = filter.section(u':', 0, 0);
    const QString output = outputFolder + u'/' + QFileInfo(input).completeBaseName() + u'.' + extension;

    QProcess process;
    process.setProgram(office.program);
    // The profile has to be given as a file URL, while the folder and the input further on are
    // native paths.
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                          QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("--nodefault"), QStringLiteral("--convert-to"), filter,
                          QStringLiteral("--outdir"), QDir::toNativeSeparators(outputFolder),
                          QDir::toNativeSeparators(input)});
    // Error output is joined to normal output, so a failed run can quote whatever the program
    // said.
    process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // Its own process group, so that a conversion that hangs can be stopped with all it started.
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start();
    if (!process.waitForStarted())
        cannotConvert(workbookPath, QStringLiteral("program %1 se ne može pokrenuti: %2")
                                        .arg(shown(office.program), process.errorString()));
    if (!process.waitForFinished(int(office.timeout.count()))) {
#ifdef Q_OS_UNIX
        ::kill(-pid_t(process.processId()), SIGKILL);
#endif
        // The wait after the kill lets the process end before the QProcess object is destroyed by
        // the exception.
        process.kill();
        process.waitForFinished();
        cannotConvert(workbookPath,
                      QStringLiteral("pretvorba nije završila za %1 s").arg(office.timeout.count() / 1000));
    }
    const QFileInfo converted(output);
    // An exit code of 0 is not enough: the expected file must also exist and hold something.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !converted.isFile() ||
        converted.size() == 0) {
        const QString said = QString::fromLocal8Bit(process.readAll()).simplified();
        cannotConvert(workbookPath, said.isEmpty() ? QStringLiteral("pretvorba nije uspjela") : said);
    }
    return output;
}

void fillLegacyWorkbook(const QString& path, const QByteArray& original, const std::vector<WorkbookLine>& lines,
                        const OfficeConverter& office)
{
    // Checked ahead of the lines, so the user hears of a missing LibreOffice even when there is
    // nothing to write.
    if (office.program.isEmpty())
        throw WorkbookError(QStringLiteral("Radna knjiga %1 je u starom obliku .xls, a LibreOffice nije "
                                           "instaliran. Otvorite je u programu Excel, spremite kao .xlsx "
                                           "(Excel radna knjiga) i pokušajte ponovo.")
                                .arg(shown(path)));
    if (lines.empty())
        return;

    // The folder and everything in it is removed when this function ends, also when it ends by an
    // exception.
    QTemporaryDir temporary;
    if (!temporary.isValid())
        cannotSave(path, QStringLiteral("privremena mapa se ne može napraviti: %1").arg(temporary.errorString()));
    const QString profile = temporary.filePath(QStringLiteral("profil"));
    prepareOfficeProfile(profile, path);
    // The copy gets a fixed plain name, so the user's file name never has to pass through the
    // command line.
    const QString source = temporary.filePath(QStringLiteral("radna_knjiga.xls"));
    writeFile(source, original, path);
    // Each direction has a folder of its own, because the final .xls has the same name as the
    // source copy.
    for (const char* folder : {"xlsx", "xls"})
        if (!QDir(temporary.path()).mkdir(QString::fromLatin1(folder)))
            cannotSave(path, QStringLiteral("privremena mapa se ne može napraviti"));

    const QString modern = convertWithOffice(office, profile, source, QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                                             temporary.filePath(QStringLiteral("xlsx")), path);
    // The archive is built completely in memory before modern is overwritten, so reading and
    // writing the same path do not collide.
    if (const auto filledArchive = fillArchive(readWorkbook(modern), path, lines))
        writeFile(modern, *filledArchive, path);
    const QString filled = convertWithOffice(office, profile, modern, QStringLiteral("xls:MS Excel 97"),
                                             temporary.filePath(QStringLiteral("xls")), path);
    const QByteArray bytes = readWorkbook(filled);
    // The last check before the user's file is replaced: only a result in the old container format
    // may take its place.
    if (containerOf(bytes) != Container::Ole)
        cannotConvert(path, QStringLiteral("pretvorba nije dala radnu knjigu .xls"));
    replaceWorkbook(path, bytes);
}

// Formula moving: a cell reference (A1, $A1, A$1, $A$1), a range of whole columns (A:C) or of
// whole rows (1:3), each matched only where a name or number starts.
const QRegularExpression& cellReference()
{
    // In all three patterns groups 1 and 3 hold the dollar signs, which decide whether a part
    // moves, and groups 2 and 4 the letters or digits. Three letters and seven digits are enough
    // for the sheet's limits; larger values that still match are sorted out after the match.
    static const QRegularExpression re(QStringLiteral(R"((\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7}))"));
    return re;
}
const QRegularExpression& columnRange()
{
    static const QRegularExpression re(QStringLiteral(R"((\$?)([A-Za-z]{1,3}):(\$?)([A-Za-z]{1,3}))"));
    return re;
}
const QRegularExpression& rowRange()
{
    static const QRegularExpression re(QStringLiteral(R"((\$?)([0-9]{1,7}):(\$?)([0-9]{1,7}))"));
    return re;
}

bool isNameCharacter(QChar ch)
{
    // The dollar counts as a name character so that $A$1 is looked at from its first sign, and the
    // point so that 1.5 is taken as one number.
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'\\' || ch == u'$';
}

// Copies a quoted run ("text" or 'sheet name', the quote doubled inside) from i on.
qsizetype copyQuoted(const QString& formula, qsizetype i, QString& out)
{
    const QChar quote = formula[i];
    out += quote;
    for (++i; i < formula.size(); ++i) {
        out += formula[i];
        if (formula[i] == quote) {
            // In 'It''s' the doubled quote is copied as a pair and the run goes on to the last
            // quote. The result is the position after the closing quote, or the end of the formula
            // when the quote is never closed.
            if (i + 1 < formula.size() && formula[i + 1] == quote)
                out += formula[++i];
            else
                return i + 1;
        }
    }
    return i;
}

}  // namespace

QString moveFormula(const QString& formula, int rows, int columns)
{
    // moveFormula goes through the text once from left to right and copies it to out, changing
    // references only. Moved by 2 rows and 1 column, A1+$B$2 becomes B3+$B$2. A range such as
    // A1:A3 is handled as two references with a colon copied between them.
    const QString invalid = QStringLiteral("#REF!");
    auto moved = [](const QString& dollar, int value, int by) { return dollar.isEmpty() ? value + by : value; };
    auto matchAt = [&](const QRegularExpression& re, qsizetype at) {
        const QRegularExpressionMatch match =
            re.match(formula, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const qsizetype end = match.capturedEnd();
        // A match counts only if the name ends there too. LOG10( looks like column LOG, row 10,
        // but the bracket shows a function; likewise ! follows a sheet name and [ a table name.
        const bool whole = match.hasMatch() && (end >= formula.size() ||
                                                (!isNameCharacter(formula[end]) && formula[end] != u'(' &&
                                                 formula[end] != u'!' && formula[end] != u'['));
        return whole ? match : QRegularExpressionMatch();
    };

    QString out;
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar ch = formula[i];
        if (ch == u'"' || ch == u'\'') {
            i = copyQuoted(formula, i, out);
            continue;
        }
        // Brackets can be nested, as in Table1[[#All],[x]], so the depth is counted and copying
        // stops when it is back at 0 or the text ends.
        if (ch == u'[') {  // a table's column or an outside workbook: never moved
            int depth = 0;
            do {
                depth += formula[i] == u'[' ? 1 : formula[i] == u']' ? -1 : 0;
                out += formula[i++];
            } while (i < formula.size() && depth > 0);
            continue;
        }
        if (!isNameCharacter(ch)) {
            out += ch;
            ++i;
            continue;
        }

        if (const auto match = matchAt(rowRange(), i); match.hasMatch()) {
            // $1:3 moved by 2 rows becomes $1:5. If either end leaves the sheet, the whole range
            // turns into the error mark: 2:3 moved by -2 would begin at row 0.
            const int first = moved(match.captured(1), match.captured(2).toInt(), rows);
            const int last = moved(match.captured(3), match.captured(4).toInt(), rows);
            out += (first < 1 || last < 1 || first > maxRow || last > maxRow)
                       ? invalid
                       : match.captured(1) + QString::number(first) + u':' + match.captured(3) +
                             QString::number(last);
            i = match.capturedEnd();
            continue;
        }
        if (const auto match = matchAt(columnRange(), i); match.hasMatch()) {
            // Whole columns follow the column distance alone, so A:$C moved by 1 column becomes
            // B:$C.
            const int first = moved(match.captured(1), columnFromLetters(match.captured(2)), columns);
            const int last = moved(match.captured(3), columnFromLetters(match.captured(4)), columns);
            out += (first < 1 || last < 1 || first > maxColumn || last > maxColumn)
                       ? invalid
                       : match.captured(1) + columnLetters(first) + u':' + match.captured(3) + columnLetters(last);
            i = match.capturedEnd();
            continue;
        }
        if (const auto match = matchAt(cellReference(), i); match.hasMatch()) {
            const int column = columnFromLetters(match.captured(2));
            const int row = match.captured(4).toInt();
            // ZZZ1 has the form of a reference, but ZZZ lies beyond the last column, so it falls
            // through and is copied as a name.
            if (column > 0 && row >= 1 && row <= maxRow) {
                const int newColumn = moved(match.captured(1), column, columns);
                const int newRow = moved(match.captured(3), row, rows);
                out += (newColumn < 1 || newColumn > maxColumn || newRow < 1 || newRow > maxRow)
                           ? invalid
                           : match.captured(1) + columnLetters(newColumn) + match.captured(3) +
                                 QString::number(newRow);
                i = match.capturedEnd();
                continue;
            }
        }

        // Any other name or number is copied whole; a number's exponent sign goes with it (1E+5).
        const bool number = ch.isDigit();
        // Taking the whole name at once keeps a later pass from finding a reference in its middle.
        // The first character is known to be a name character, so the outer loop always moves on.
        while (i < formula.size() && isNameCharacter(formula[i])) {
            out += formula[i++];
            if (number && (out.back() == u'E' || out.back() == u'e') && i < formula.size() &&
                (formula[i] == u'+' || formula[i] == u'-'))
                out += formula[i++];
        }
    }
    return out;
}

OfficeConverter findOfficeConverter()
{
    OfficeConverter office;
    // The search path is tried first. An empty program means not found, and only the .xls branch
    // turns that into an error, so .xlsx workbooks need no LibreOffice.
    office.program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
#ifdef Q_OS_WIN
    if (office.program.isEmpty()) {
        QStringList folders;
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variables can name the same folder twice, which only makes the search look there
        // again; unset ones are left out.
        for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
            if (const QString folder = environment.value(QString::fromLatin1(variable)); !folder.isEmpty())
                folders << folder + QStringLiteral("/LibreOffice/program");
        office.program = QStandardPaths::findExecutable(QStringLiteral("soffice"), folders);
    }
#endif
    return office;
}

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines)
{
    fillWorkbook(path, lines, findOfficeConverter());
}

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, const OfficeConverter& office)
{
    const QFileInfo info(path);
    if (!info.exists())
        cannotOpen(path, QStringLiteral("datoteka ne postoji"));
    if (!info.isFile())
        cannotOpen(path, QStringLiteral("nije datoteka"));
    // The whole file is read before anything is decided, and the later steps work on this copy.
    const QByteArray original = readWorkbook(path);

    switch (containerOf(original)) {
    case Container::Zip:
        // Nothing comes back when there are no lines, and the file is then not rewritten.
        if (const auto filled = fillArchive(original, path, lines))
            replaceWorkbook(path, *filled);
        return;
    case Container::Ole:
        // A password-protected .xlsx is also kept in this container, so the suffix has to tell it
        // from a real old .xls before LibreOffice is started.
        if (info.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) != 0)
            cannotOpen(path, QStringLiteral("radna knjiga je zaštićena lozinkom ili nije u obliku .xlsx"));
        fillLegacyWorkbook(path, original, lines, office);
        return;
    case Container::Other:
        cannotOpen(path, QStringLiteral("nije radna knjiga programa Excel (.xlsx, .xlsm ili .xls)"));
    }
}

}  // namespace computation
