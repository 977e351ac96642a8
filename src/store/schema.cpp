/*
 * Defines the store's tables, their fields and their orders, and answers lookups by name. The make
 * functions build two lists, regular and work tables, which one Schema object holds together with
 * an index of field positions. The lookups of tables and fields go through schema(), which builds
 * that object on first use. Nothing changes it afterwards, so pointers and references into it stay
 * valid while the program runs.
 */
#include "store/schema.h"

#include <QHash>

namespace store {
namespace {

using K = Kind;

// Shorthand for runs of character fields: {"scov", 10} becomes a field of kind C and width 10.
// Names are read as Latin-1.
std::vector<Field> text(std::initializer_list<std::pair<const char*, int>> fields)
{
    std::vector<Field> out;
    for (const auto& [name, width] : fields)
        out.push_back({QString::fromLatin1(name), K::C, width});
    return out;
}

// Joins the parts in the order given, which matters because a field's place in the result is the
// position that fieldIndex() reports.
std::vector<Field> concat(std::initializer_list<std::vector<Field>> parts)
{
    std::vector<Field> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The pupil record of both registers. Widths hold what the registry import brings.
std::vector<Field> pupilFields()
{
    // The sequence sets the positions: scov is 0, razred 3, statuscov 4, datrod 6, oib 7. A field
    // put in the middle shifts all that follow it, in cov1 and cov2 alike.
    return concat({
        text({{"scov", 10}, {"imecov", 40}, {"prezcov", 40}, {"razred", 10}}),
        {{QStringLiteral("statuscov"), K::L},
         {QStringLiteral("selekt"), K::L},
         {QStringLiteral("datrod"), K::D}},
        text({{"oib", 11}, {"jmbgcov", 13}}),
        {{QStringLiteral("spol"), K::N, 1}},
        text({{"roditelj", 170},
              {"napomenaco", 100},
              {"sgrop", 10},
              {"zip", 10},
              {"a1", 60},
              {"a2", 80},
              {"a6", 60},
              {"zipb", 10},
              {"a1b", 60},
              {"a2b", 80},
              {"a6b", 60}}),
        {{QStringLiteral("borod"), K::D},
         {QStringLiteral("bordo"), K::D},
         {QStringLiteral("pon"), K::L},
         {QStringLiteral("uto"), K::L},
         {QStringLiteral("sri"), K::L},
         {QStringLiteral("cet"), K::L},
         {QStringLiteral("pet"), K::L},
         {QStringLiteral("sub"), K::L},
         {QStringLiteral("ned"), K::L},
         {QStringLiteral("datdel"), K::D},
         {QStringLiteral("pobrisan"), K::L}},
    });
}

// scov is a text field but is keyed as a number, so that 9 comes before 10, which text order would
// reverse. In porecov it is the last key and separates pupils with the same class, surname and
// first name.
std::vector<Order> pupilOrders()
{
    return {
        {QStringLiteral("scov"), {{QStringLiteral("scov"), KeyMode::Number}}},
        {QStringLiteral("scovd"), {{QStringLiteral("scov"), KeyMode::Number, true}}},
        {QStringLiteral("porecov"),
         {{QStringLiteral("razred")},
          {QStringLiteral("prezcov"), KeyMode::Collated},
          {QStringLiteral("imecov"), KeyMode::Collated},
          {QStringLiteral("scov"), KeyMode::Number}}},
    };
}

std::vector<Field> prometFields()
{
    std::vector<Field> f = text({{"sobr", 4},
                                 {"codepro", 10},
                                 {"scov", 10},
                                 {"prezcov", 40},
                                 {"imecov", 40},
                                 {"razred", 10},
                                 {"svp", 2}});
    // Makes dana1 to dana12, two digits each. After the seven text fields they take positions 7 to
    // 18, which puts datdel at 19.
    for (int m = 1; m <= 12; ++m)
        f.push_back({QStringLiteral("dana%1").arg(m), K::N, 2});
    f.push_back({QStringLiteral("datdel"), K::D});
    return f;
}

// Names the order after its only field, so by("sifra") is the order that a table entry refers to
// as sifra.
Order by(const char* name, KeyMode mode = KeyMode::Text)
{
    return {QString::fromLatin1(name), {{QString::fromLatin1(name), mode}}};
}

// The name after an entry's list of orders must be one of that list, or empty as for cov1 and
// cov2. baza1, baza9, baza0 and testis are declared without fields, so fieldIndex() answers -1 for
// whatever is asked of these definitions.
std::vector<TableDef> makeTables()
{
    // One field list serves prilog2, prilog3 and prilog4; a change here reaches all three.
    const auto payrollCode = text({{"sifra", 10}, {"naziv", 100}});
    std::vector<TableDef> t = {
        {QStringLiteral("grop"),
         text({{"sgrop", 10}, {"imegrop", 60}}),
         {by("imegrop", KeyMode::Collated), by("sgrop")},
         QStringLiteral("imegrop"),
         false},
        {QStringLiteral("prilog4"), payrollCode, {by("sifra")}, QStringLiteral("sifra"), false},
        {QStringLiteral("prilog3"), payrollCode, {by("sifra")}, QStringLiteral("sifra"), false},
        {QStringLiteral("prilog2"), payrollCode, {by("sifra")}, QStringLiteral("sifra"), false},
        {QStringLiteral("joppd"),
         {{QStringLiteral("datum"), K::D}},
         {by("datum")},
         QStringLiteral("datum"),
         false},
        {QStringLiteral("joppdb"),
         text({{"prezcov", 40}}),
         {by("prezcov", KeyMode::Collated)},
         QStringLiteral("prezcov"),
         false},
        {QStringLiteral("razredi"), text({{"razred", 10}}), {by("razred")}, QStringLiteral("razred"), true},
        {QStringLiteral("baza1"), {}, {}, {}, false},
        {QStringLiteral("baza9"), {}, {}, {}, false},
        {QStringLiteral("baza0"), {}, {}, {}, false},
        {QStringLiteral("testis"), {}, {}, {}, false},
        {QStringLiteral("promet"),
         prometFields(),
         {{QStringLiteral("porecov"),
           {{QStringLiteral("razred")},
            {QStringLiteral("prezcov"), KeyMode::Collated},
            {QStringLiteral("imecov"), KeyMode::Collated},
            {QStringLiteral("scov"), KeyMode::Number}}},
          {QStringLiteral("pozicija"),
           {{QStringLiteral("sobr")}, {QStringLiteral("scov"), KeyMode::Number}}}},
         QStringLiteral("pozicija"),
         true},
        {QStringLiteral("obr"),
         text({{"rs", 10}}),
         {{QStringLiteral("rsdesc"), {{QStringLiteral("rs"), KeyMode::Text, true}}}},
         QStringLiteral("rsdesc"),
         true},
        {QStringLiteral("ljudivp"),
         concat({text({{"scov", 10}, {"svp", 2}}), {{QStringLiteral("datdel"), K::D}}}),
         {by("svp")},
         QStringLiteral("svp"),
         true},
        {QStringLiteral("vp"), text({{"svp", 2}, {"imevp", 60}}), {by("svp")}, QStringLiteral("svp"), true},
        {QStringLiteral("cov1"), pupilFields(), pupilOrders(), {}, true},
        {QStringLiteral("cov2"), pupilFields(), pupilOrders(), {}, true},
    };
    return t;
}

// The widths of kljuc follow the pupil record: 10 for razred alone, and 90 for razred, prezcov and
// imecov together (10 + 40 + 40). Widening one of those fields means widening kljuc as well.
std::vector<TableDef> makeWorkTables()
{
    // The lists of the practice-days "upiši": classes and pupils to add, each with its mark dali
    // and the collation key kljuc that orders it (of the class; of class, surname and first name).
    return {
        {QStringLiteral("iisraz"),
         concat({text({{"razred", 10}}), {{QStringLiteral("dali"), K::L}}, text({{"kljuc", 10}})}),
         {by("kljuc")},
         {},
         false},
        {QStringLiteral("iis"),
         concat({{{QStringLiteral("dali"), K::L}}, text({{"ime", 140}, {"scov", 10}, {"kljuc", 90}})}),
         {by("kljuc")},
         {},
         false},
    };
}

}  // namespace

const std::vector<Migration>& migrations()
{
    // A step changes the file only by what it adds or reshapes; the tables and fields above are
    // always the newest schema. Version 1 is the first: nothing to do yet.
    static const std::vector<Migration> steps;
    return steps;
}

// Reads only the last step, so the list has to be kept in ascending order of version: steps 2 and
// 3 give 3. An empty list gives baseSchemaVersion.
int schemaVersionAfter(const std::vector<Migration>& steps)
{
    return steps.empty() ? baseSchemaVersion : steps.back().version;
}

namespace {

// The tables, the work tables and the field positions of each by name, made once together, so
// that nothing is added to them after the first look (two stores in two threads may look at once).
struct Schema {
    // Members are initialised in the order of declaration, so both lists are complete before the
    // constructor takes the addresses of their elements.
    std::vector<TableDef> tables = makeTables();
    std::vector<TableDef> work = makeWorkTables();
    // Keyed by the address of the definition, not by its name. Adding to either vector later could
    // move its elements and leave these keys pointing nowhere, and a copied TableDef is not found
    // here.
    QHash<const TableDef*, QHash<QString, int>> positions;

    Schema()
    {
        for (const auto* list : {&tables, &work})
            for (const TableDef& t : *list) {
                // The entry is created even for a table without fields, so that fieldIndex() finds
                // it and does not take the table for one made elsewhere.
                QHash<QString, int>& p = positions[&t];
                for (size_t i = 0; i < t.fields.size(); ++i)
                    p.insert(t.fields[i].name, int(i));
            }
    }
};

const Schema& schema()
{
    // The language lets one thread construct a local static while others wait. The construction
    // must not itself reach schema(), so makeTables() and makeWorkTables() cannot use the lookups
    // below.
    static const Schema made;
    return made;
}

}  // namespace

// Gives the position from 0, or -1 for an unknown field. Definitions held by the Schema answer
// from the hash; others, copies included, are searched field by field with the same result as long
// as names are unique within the table.
int TableDef::fieldIndex(const QString& field) const
{
    const auto& positions = schema().positions;
    // constFind() on the const hash neither inserts nor detaches, so simultaneous lookups only
    // read.
    const auto it = positions.constFind(this);
    if (it == positions.cend()) {  // a table made elsewhere
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == field)
                return int(i);
        return -1;
    }
    return it->value(field, -1);
}

// Points into this definition's own orders, so the result lives no longer than the TableDef; an
// unknown name gives nullptr.
const Order* TableDef::order(const QString& orderName) const
{
    for (const auto& o : orders)
        if (o.name == orderName)
            return &o;
    return nullptr;
}

const std::vector<TableDef>& tables() { return schema().tables; }

// Looks through the regular tables only; iisraz and iis are reached by findWorkTable(). The name
// must match exactly, case included, and nullptr means there is no such table.
const TableDef* findTable(const QString& name)
{
    for (const auto& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

const TableDef* findWorkTable(const QString& name)
{
    for (const auto& t : schema().work)
        if (t.name == name)
            return &t;
    return nullptr;
}

}  // namespace store
