/*
 * Writes lines of text and numbers into the first worksheet of a zipped XML workbook held in
 * memory, then adjusts the parts that depend on that sheet. fillArchive drives the work:
 * locateFirstSheet follows the package relationships to the parts, SheetEditor changes the parsed
 * sheet cell by cell, and the calculation chain and workbook parts come last. The editor gathers
 * the names of the cells whose formula it removed, and pruneCalcChain needs that set complete, so
 * the chain has to wait until the cells are written. Changed parts go back into the Package, and
 * commit hands over the result.
 */
#include "workbook/workbooksheet.h"

#include "workbook/workbookformula.h"
#include "workbook/workbookpackage.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace workbook::detail {

namespace {

// Holds copies of the strings rather than nodes, so it stays valid after the XML documents it was
// read from are gone.
struct FirstSheet {
    QString workbookPart;   // xl/workbook.xml
    QString sheetPart;      // the first sheet's part
    QString sheetId;        // its sheetId, as the calculation chain names it
    QString calcChainPart;  // empty when the workbook has none
    QString calcChainRelationshipId;
};

// Goes from the package root to the workbook part, from there to the first sheet element, and
// through that element's relationship id to the sheet's part. The calculation chain is optional; a
// failure at one of the other steps ends in cannotOpen with a message of its own.
FirstSheet locateFirstSheet(const Package& package, const QString& workbookPath)
{
    FirstSheet sheet;
    const auto rootRelationships = readRelationships(package, QString(), workbookPath);
    const Relationship* main = findByType(rootRelationships, u"/officeDocument");
    sheet.workbookPart = main ? main->part : QStringLiteral("xl/workbook.xml");
    // Has to come before parsePart: a binary workbook part is not XML, and the user would get a
    // parse error instead of the advice to save as .xlsx.
    if (sheet.workbookPart.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive))
        cannotOpen(workbookPath,
                   QStringLiteral("radna knjiga je u binarnom obliku .xlsb; spremite je kao .xlsx"));

    const pugi::xml_document workbook = parsePart(package, sheet.workbookPart, workbookPath);
    const pugi::xml_node root = workbook.document_element();
    const pugi::xml_node first = childElement(childElement(root, "sheets"), "sheet");
    if (!isElement(root, "workbook") || !first)
        cannotOpen(workbookPath, QStringLiteral("radna knjiga nema nijednog lista"));
    // Kept as text because pruneCalcChain compares it with the i attribute of the chain entries.
    // It is an identifier, not the sheet's position, so the first sheet may well have the sheetId
    // 3.
    sheet.sheetId = text(first.attribute("sheetId"));

    const auto relationships = readRelationships(package, sheet.workbookPart, workbookPath);
    const QString id = relationshipId(first);
    const Relationship* target = nullptr;
    // The pointer refers to an element of relationships, so it is good only while that list lives.
    // External targets are passed over because they lie outside the archive.
    for (const Relationship& relationship : relationships)
        if (relationship.id == id && !relationship.external)
            target = &relationship;
    if (!target)
        cannotOpen(workbookPath, QStringLiteral("prvi list nema svoj dio u radnoj knjizi"));
    // A first sheet can also be a chart sheet, which has no cell grid to fill. Just the end of the
    // type is compared, since the address in front of it differs between the variants of the
    // format.
    if (!target->type.endsWith(u"/worksheet"))
        cannotOpen(workbookPath, QStringLiteral("prvi list nije tablica"));
    sheet.sheetPart = target->part;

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
    // Keeps node handles into the document, not a copy: the document must outlive the editor, and
    // each write changes it directly. The constructor itself already changes it, as it writes out
    // the row numbers.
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
            // An r that is present but not a number reads as 0 and is refused below; just a
            // missing r is counted on from the row before. After row 5, a row without r becomes 6.
            int number = row.attribute("r").as_int(0);
            if (!row.attribute("r"))
                number = previous + 1;
            if (number < 1 || number > maxRow)
                cannotOpen(workbookPath, QStringLiteral("prvi list ima neispravan broj retka"));
            setAttribute(row, "r", QString::number(number));
            // With a repeated row number emplace keeps the first row, so later writes go there.
            rows_.emplace(number, row);
            previous = number;
        }
        // The ranges stay in document order, because styleOfNewCell takes the first one that
        // contains the column.
        for (pugi::xml_node cols : childElements(worksheet_, "cols"))
            for (pugi::xml_node col : childElements(cols, "col"))
                columnStyles_.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(),
                                         text(col.attribute("style"))});
    }

    // Stores the text inside the cell itself, so the workbook's shared string table needs no
    // change. An OIB goes through here too and therefore keeps its leading zeros, which a numeric
    // cell would lose.
    void writeText(int row, int column, const QString& value)
    {
        pugi::xml_node cell = emptiedCell(row, column);
        const QString safe = xmlSafe(value);
        if (safe.isEmpty())
            return;  // an empty text leaves the cell empty, as typing nothing would
        cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = cell.append_child(element("is").c_str()).append_child(element("t").c_str());
        // Without this mark a reader may drop spaces at the ends of the text. front and back need
        // a non-empty string, which the return above ensures.
        if (safe.front().isSpace() || safe.back().isSpace())
            t.append_attribute("xml:space").set_value("preserve");
        t.append_child(pugi::node_pcdata).set_value(safe.toUtf8().constData());
    }

    // The cell gets no t attribute, and a cell without one is numeric. This relies on emptiedCell
    // having removed an old t. The number must already have a decimal point, as basisNumber writes
    // it.
    void writeNumber(int row, int column, const QString& number)
    {
        pugi::xml_node cell = emptiedCell(row, column);
        cell.append_child(element("v").c_str())
            .append_child(pugi::node_pcdata)
            .set_value(number.toUtf8().constData());
    }

    // The cells written over that held a formula; their calculation chain entries must go.
    const std::set<QString>& overwrittenFormulas() const { return overwrittenFormulas_; }

private:
    // Both ends belong to the range and columns count from 1, so min 2 and max 4 cover B, C and D.
    struct ColumnStyle {
        int min = 0;
        int max = 0;
        QString style;
    };

    // New elements take the namespace prefix of the sheet's root element; without it they would
    // not belong to the worksheet namespace in a file that uses one.
    std::string element(const char* local) const { return prefix_ + local; }

    // Finds the row or creates it in number order, and enters a new one in rows_, so that the next
    // write to the same row finds it instead of adding a second.
    pugi::xml_node row(int number)
    {
        auto found = rows_.find(number);
        pugi::xml_node node;
        if (found != rows_.end()) {
            node = found->second;
        } else {
            // The first row with a higher number marks the place: with rows 12 and 20 present, a
            // new row 13 goes in before 20. With none higher, it goes to the end.
            const auto next = rows_.upper_bound(number);
            node = next != rows_.end() ? sheetData_.insert_child_before(element("row").c_str(), next->second)
                                       : sheetData_.append_child(element("row").c_str());
            setAttribute(node, "r", QString::number(number));
            rows_.emplace(number, node);
        }
        // The spans hint of a row would no longer cover its cells.
        node.remove_attribute("spans");
        return node;
    }

    // The cells of a row by column, each with its reference written out.
    std::map<int, pugi::xml_node> cellsOf(pugi::xml_node rowNode)
    {
        // Built afresh on each call, because emptiedCell adds cells to the row between calls.
        std::map<int, pugi::xml_node> cells;
        const int rowNumber = rowNode.attribute("r").as_int();
        int previous = 0;
        for (pugi::xml_node cell : childElements(rowNode, "c")) {
            const auto ref = parseCellRef(QString::fromUtf8(cell.attribute("r").value()));
            // A cell without a readable reference stands right after the one before it: after B
            // comes column 3, which is C. Writing that out keeps it in place when a new cell is
            // put in ahead of it.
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
        // Covers existing and new cells alike, so an outdated dimension is widened as well.
        extendDimension(rowNumber, column);
        pugi::xml_node rowNode = row(rowNumber);
        const auto cells = cellsOf(rowNode);
        if (const auto found = cells.find(column); found != cells.end()) {
            pugi::xml_node cell = found->second;
            // Must run before the cell is emptied, since it reads the formula, its range and its
            // group from the child removed below.
            releaseFormula(cell, rowNumber, column);
            // The names are copied first and the attributes removed afterwards, because removing
            // one during the walk would break the iteration. Just the reference r and the style s
            // stay; an old t would make the new value be read as the wrong type.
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

        // Cells must stand in column order, and an extLst must come after them. So the new cell
        // goes before the next higher column, or before extLst if there is none, or else to the
        // end.
        pugi::xml_node before;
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

    // A row's own style comes before the column's, but counts only when customFormat is set. An
    // empty result means that the new cell gets no s attribute.
    QString styleOfNewCell(pugi::xml_node rowNode, int column) const
    {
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
        // Noted for each kind of formula, before the returns below, since ordinary formulas have
        // chain entries too. The name has the form of a chain entry's r, such as G13, because
        // pruneCalcChain looks it up as text.
        overwrittenFormulas_.insert(cellName(rowNumber, column));
        const auto range = parseRange(QString::fromUtf8(formula.attribute("ref").value()));
        // Nothing has to be handed on unless the cell carries a shared formula with its range and
        // group number.
        if (std::string_view(formula.attribute("t").value()) != "shared" || !range
            || !formula.attribute("si"))
            return;
        const std::string group = formula.attribute("si").value();
        const QString definition = QString::fromUtf8(formula.child_value());

        // Just the rows of the range that exist are visited. Columns are not checked against the
        // range; the group number below decides which cells belong.
        for (auto it = rows_.lower_bound(range->first.row);
             it != rows_.end() && it->first <= range->second.row; ++it) {
            for (const auto& [otherColumn, other] : cellsOf(it->second)) {
                pugi::xml_node shared = childElement(other, "f");
                if (other == cell || !shared || std::string_view(shared.attribute("t").value()) != "shared"
                    || shared.attribute("si").value() != group)
                    continue;
                // Without t, si and ref this is an ordinary formula, so it no longer needs the
                // definition that is about to go.
                shared.remove_attribute("t");
                shared.remove_attribute("si");
                shared.remove_attribute("ref");
                while (shared.first_child())
                    shared.remove_child(shared.first_child());
                // The offsets run from the defining cell to the one that receives the formula:
                // from G13 to G15 they are 2 rows and 0 columns.
                const QString moved = moveFormula(definition, it->first - rowNumber, otherColumn - column);
                shared.append_child(pugi::node_pcdata).set_value(moved.toUtf8().constData());
            }
        }
    }

    // Widens the used range stated in the sheet so that it takes in the written cell, and never
    // narrows it: A1:H12 with a write to B13 becomes A1:H13. A sheet without a readable range is
    // left as it is.
    void extendDimension(int rowNumber, int column)
    {
        pugi::xml_attribute ref = childElement(worksheet_, "dimension").attribute("ref");
        const auto range = parseRange(QString::fromUtf8(ref.value()));
        if (!range)
            return;
        auto [first, last] = *range;
        first = {std::min(first.row, rowNumber), std::min(first.column, column)};
        last = {std::max(last.row, rowNumber), std::max(last.column, column)};
        const QString extended = cellName(first.row, first.column) + u':' + cellName(last.row, last.column);
        ref.set_value(extended.toUtf8().constData());
    }

    pugi::xml_node worksheet_;
    pugi::xml_node sheetData_;
    std::string prefix_;
    // Must match the rows under sheetData_: row() uses it both to find a row and to choose the
    // place of a new one.
    std::map<int, pugi::xml_node> rows_;
    std::vector<ColumnStyle> columnStyles_;
    std::set<QString> overwrittenFormulas_;
};

// The yearly basis as the sheet stores a number: a point before the decimals, no thousands mark.
QString basisNumber(qint64 cents)
{
    // Adding 1 before the sign change avoids overflow for the lowest qint64, whose positive
    // counterpart does not fit the type.
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString number = QString::number(magnitude / 100);
    // Padding comes before the chop: 5 cents give 05 and so 0.05, not 0.5. As the fraction is not
    // zero, at most one zero ends it: 332150 becomes 3321.5, and 332100 stays 3321.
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
    // The entries are collected before the loop, so removing one does not disturb the walk or the
    // look at the next.
    const std::vector<pugi::xml_node> entries = childElements(chain.document_element(), "c");
    QString currentSheet;  // empty until an entry names its sheet
    std::size_t kept = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        pugi::xml_node entry = entries[i];
        if (entry.attribute("i"))
            currentSheet = text(entry.attribute("i"));
        // Entries ahead of the first sheet number are taken to belong to the first sheet.
        const bool onFirstSheet = currentSheet.isEmpty() || currentSheet == sheetId;
        if (!onFirstSheet || !cells.count(text(entry.attribute("r"))))
            continue;
        // Passes the sheet number on before its carrier is removed. If B13 with i=1 goes and B14
        // has no i, B14 gets i=1; should B14 go as well, it hands the number on in the same way.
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

// Part names in the content types begin with a slash while the package's names do not, so
// xl/calcChain.xml is compared as /xl/calcChain.xml.
void removeContentTypeOverride(pugi::xml_document& types, const QString& part)
{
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
            "oleSize",       "customWorkbookViews", "pivotCaches",       "smartTagPr", "smartTagTypes",
            "webPublishing", "fileRecoveryPr",      "webPublishObjects", "extLst"};
        // Stays on the first child that must follow calcPr. The order of elements is fixed by the
        // format, so simply appending could produce an invalid workbook part.
        pugi::xml_node before;
        for (pugi::xml_node child : root.children())
            if (!before && child.type() == pugi::node_element
                && std::find(std::begin(laterElements), std::end(laterElements), localName(child.name()))
                       != std::end(laterElements))
                before = child;
        const std::string name = prefixOf(root) + "calcPr";
        calcPr = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
    }
    // The false result lets fillArchive leave the workbook part as it was.
    if (isTrue(calcPr.attribute("fullCalcOnLoad")))
        return false;
    setAttribute(calcPr, "fullCalcOnLoad", QStringLiteral("1"));
    return true;
}

}  // namespace

std::optional<QByteArray> fillArchive(const QByteArray& archive, const QString& workbookPath,
                                      const std::vector<WorkbookLine>& lines)
{
    Package package(archive, workbookPath);
    const FirstSheet sheet = locateFirstSheet(package, workbookPath);
    pugi::xml_document sheetXml = parsePart(package, sheet.sheetPart, workbookPath);
    // Built even when there are no lines, so a workbook without a usable first sheet is refused in
    // that case too.
    SheetEditor editor(sheetXml, workbookPath);
    if (lines.empty())
        return std::nullopt;  // nothing to write: the workbook stays as it is

    // Each line takes one row without gaps: the first goes to row 13, the third to row 15.
    int row = workbookFirstRow;
    for (const WorkbookLine& line : lines) {
        editor.writeText(row, workbookOibColumn, line.oib);
        editor.writeText(row, workbookFirstNameColumn, line.firstName.trimmed());
        editor.writeText(row, workbookSurnameColumn, line.surname.trimmed());
        editor.writeNumber(row, workbookBasisColumn, basisNumber(line.basisCents));
        ++row;
    }
    package.replace(sheet.sheetPart, serialize(sheetXml));

    // The chain is touched only if a formula was written over, and the relationship may name a
    // part that the archive does not hold.
    if (!editor.overwrittenFormulas().empty() && !sheet.calcChainPart.isEmpty()
        && package.read(sheet.calcChainPart)) {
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

    // The stored results of formulas that use the written cells are now out of date, hence the
    // request for a recalculation.
    pugi::xml_document workbook = parsePart(package, sheet.workbookPart, workbookPath);
    if (requestFullCalculation(workbook))
        package.replace(sheet.workbookPart, serialize(workbook));
    return package.commit();
}

}  // namespace workbook::detail
