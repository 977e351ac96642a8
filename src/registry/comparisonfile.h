#pragma once
// The registry's grouped report of the whole school, read for the comparison: lines ended by CR,
// LF or CR LF; everything before the first line that contains "Group1" is ignored, that line and
// the ones after it are the candidates. A line's fields are the texts between commas (field 1 runs
// from the start of the line to the first comma); quotes are not honoured, except that double
// quotes are removed from field 1. No table and no screen here: bytes in, lines out.

#include <QByteArray>
#include <QString>
#include <vector>

namespace registry {

// The highest field number the comparison uses.
constexpr int comparisonFieldsUsed = 26;
// A field keeps at most this many characters: more than any pupil field holds, so that a line of
// many megabytes costs no more than a short one.
constexpr qsizetype comparisonFieldLength = 1024;

struct ComparisonLine {
    QString head;                 // the first 250 characters of the line, for the status text
    std::vector<QString> fields;  // fields 1 .. at most 26 as the line has them (index 0 is field 1), each
                                  // cut to comparisonFieldLength

    // Field n (1-based); empty when the line has fewer fields.
    QString field(int n) const { return has(n) ? fields[size_t(n - 1)] : QString(); }
    bool has(int n) const { return n >= 1 && n <= int(fields.size()); }
};

// The candidate lines of the file, in order.
std::vector<ComparisonLine> readComparisonFile(const QByteArray& bytes);

}  // namespace registry
