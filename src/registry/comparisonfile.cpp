/*
 * Turns the report's bytes into candidate lines: the decoded text is walked line by line, a flag
 * drops lines until the marker appears, and splitLine cuts the rest at commas.
 */
#include "registry/comparisonfile.h"

#include "registry/registrytext.h"

#include <algorithm>

namespace registry {
namespace {

constexpr qsizetype headLength = 250;

ComparisonLine splitLine(QStringView line)
{
    ComparisonLine out;
    out.head = line.left(headLength).toString();
    qsizetype start = 0;
    // A field is pushed before the test for the last comma, so even an empty line gives one empty
    // field and front() below has an element; "a,,b" gives "a", "" and "b".
    while (int(out.fields.size()) < comparisonFieldsUsed) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), start);
        const qsizetype end = comma < 0 ? line.size() : comma;
        out.fields.push_back(line.mid(start, std::min(end - start, comparisonFieldLength)).toString());
        if (comma < 0)
            break;
        start = comma + 1;
    }
    out.fields.front().remove(QLatin1Char('"'));
    return out;
}

}  // namespace

std::vector<ComparisonLine> readComparisonFile(const QByteArray& bytes)
{
    std::vector<ComparisonLine> lines;
    const QString text = decodeRegistryText(bytes);
    bool started = false;
    forEachLine(text, [&](QStringView line) {
        if (!started)
            started = line.contains(QLatin1String("Group1"));
        if (started)
            lines.push_back(splitLine(line));
        return true;
    });
    return lines;
}

}  // namespace registry
