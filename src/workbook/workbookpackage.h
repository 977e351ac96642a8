#pragma once
// Inside the workbook writer: the zip package of an .xlsx workbook with its XML parts and
// relationships, the messages of a failure, and reading and safely replacing the workbook file.

#include "archive/zipeditor.h"
#include "workbook/workbooktypes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbook::detail {

// The workbook's path as the user knows it.
QString shown(const QString& path);
[[noreturn]] void cannotOpen(const QString& path, const QString& reason);
[[noreturn]] void cannotSave(const QString& path, const QString& reason);

// XML: elements are matched by local name, so a part written with a namespace prefix (x:row) is
// read like one without; new elements take the prefix of the part's root.
std::string_view localName(const char* qualified);
std::string prefixOf(pugi::xml_node node);
bool isElement(pugi::xml_node node, std::string_view local);
pugi::xml_node childElement(pugi::xml_node parent, std::string_view local);
std::vector<pugi::xml_node> childElements(pugi::xml_node parent, std::string_view local);
// The relationship id of a sheet element: r:id, whatever the prefix is called.
QString relationshipId(pugi::xml_node node);
QString text(pugi::xml_attribute attribute);
void setAttribute(pugi::xml_node node, const char* name, const QString& value);
bool isTrue(pugi::xml_attribute attribute);
// Characters that XML 1.0 cannot hold are left out of a written text.
QString xmlSafe(const QString& value);
QByteArray serialize(pugi::xml_document& document);

// The zip container, worked on in memory by the archive editor: parts that are not replaced are
// copied as they are, and a part is read only up to platform::workbookPartLimit. Part names are
// found with letter case ignored, as a package's are. workbookPath is the workbook the user chose,
// for the messages, which are the workbook's own.
class Package {
public:
    Package(const QByteArray& archive, const QString& workbookPath);

    std::optional<QByteArray> read(const QString& part) const;
    QByteArray require(const QString& part) const;
    void replace(const QString& part, QByteArray bytes);
    void remove(const QString& part);
    // The archive with its changes.
    QByteArray commit();

private:
    QString workbookPath_;
    archive::ZipEditor zip_;
};

pugi::xml_document parsePart(const Package& package, const QString& part, const QString& workbookPath);

// The relationships part that belongs to a part ("" for the package root).
QString relationshipsOf(const QString& part);

struct Relationship {
    QString id;
    QString type;
    QString part;  // the resolved target
    bool external = false;
};

std::vector<Relationship> readRelationships(const Package& package, const QString& sourcePart,
                                            const QString& workbookPath);
// Relationship types end alike in the transitional and the strict form.
const Relationship* findByType(const std::vector<Relationship>& relationships, QStringView typeEnd);

QByteArray readWorkbook(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes, const QString& workbookPath);
// The workbook is replaced in one step by a rename, so it is either the old one or the new one.
void replaceWorkbook(const QString& path, const QByteArray& bytes);

enum class Container { Zip, Ole, Other };
Container containerOf(const QByteArray& bytes);

}  // namespace workbook::detail
