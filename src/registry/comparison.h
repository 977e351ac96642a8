#pragma once
// The comparison with the registry's grouped report of the whole school: pupils found by OIB or
// by code get the registry's data written over theirs, the others are added, and the class list
// is completed with every class the register uses. One transaction: the file lands whole or not.

#include "app/classspelling.h"
#include "registry/comparisonfile.h"
#include "registry/registryfile.h"
#include "store/store.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace registry {

// Told before each line is read: its first 250 characters, and how many lines are done of all.
using ComparisonProgress = std::function<void(const QString& head, int done, int total)>;

// The values a processed line writes into a pupil (razred, imecov, prezcov, oib, datrod, spol, a1,
// zip, a2, roditelj). classes: the class list's spellings; the class takes the list's spelling
// (or that of an earlier line) when it differs from it in letter case only.
// A field the line lacks writes nothing into the pupil field made from it.
QVariantMap comparisonValues(const ComparisonLine& line, app::ClassSpelling& classes);

// True when field 1 starts (after blanks) with digits that are not all zero.
bool isPupilLine(const QString& field1);

// The comparison over the candidate lines: deletes the register's pupils without a code (datdel
// today), processes every pupil line whose field 1 differs from the last processed one, then
// deletes the classes with an empty name and adds every class of the register's pupils that the
// list lacks. The filters and current records of the register and the class list are kept.
ImportCounts compareLines(store::Store& store, store::Table& reg, store::Table& classes,
                          const std::vector<ComparisonLine>& lines, const QDate& today,
                          const ComparisonProgress& progress = {});

}  // namespace registry
