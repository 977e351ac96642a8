#pragma once
// One class, one spelling: a class named in another letter case than the class list's ("4.z" for
// the listed "4.Z") takes the list's spelling, so that a typed or imported class never becomes a
// second class beside the listed one.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace store {
class Table;
}

namespace app {

class ClassSpelling {
public:
    ClassSpelling() = default;  // an empty class list
    // The live classes of the class list (razredi).
    explicit ClassSpelling(const store::Table& classes);

    // The list's spelling of the class, letter case and surrounding blanks aside; a class the list
    // holds as it is keeps its spelling. Nothing when the list lacks it.
    std::optional<QString> listed(const QString& name) const;

    // The list's spelling, else the name itself, which from then on is the spelling of the names
    // that differ from it in letter case only (one import's "5.x" and "5.X" are one class).
    QString of(const QString& name);

private:
    static QString key(const QString& name);
    QSet<QString> exact;
    QHash<QString, QString> byKey;
};

}  // namespace app
