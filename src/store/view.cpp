/*
 * Gives a table's record numbers in a chosen order, narrowed by a filter, and rebuilds that list
 * only when the table's revision or the show-deleted setting has changed. Counting, finding and
 * visiting all start from the list. Record numbers begin at 1, so 0 can stand for "nothing found".
 */
#include "store/store.h"

namespace store {

View::View(const Table& table, const QString& orderName, Filter filter)
    : t(&table), ord(orderName), filt(std::move(filter))
{
    if (!ord.isEmpty() && !t->def().order(ord))
        throw StoreError(QStringLiteral("Tablica %1 nema poredak %2.").arg(t->name(), ord));
}

const std::vector<int>& View::recnos() const&
{
    // Comes before the comparison, so a revision changed by the sync makes this same call rebuild
    // the list.
    t->s.sync();
    const bool showingDeleted = t->s.showDeleted();
    if (takenAt == t->revision() && takenShowingDeleted == showingDeleted)
        return list;
    list.clear();
    for (int r : t->sorted(ord)) {
        if (t->dels[size_t(r - 1)] && !showingDeleted)
            continue;
        if (!filt.test || filt.test(Row(*t, r)))
            list.push_back(r);
    }
    takenAt = t->revision();
    takenShowingDeleted = showingDeleted;
    return list;
}

int View::count(const Condition& c) const
{
    const std::vector<int>& all = recnos();
    if (!c)
        return int(all.size());
    int n = 0;
    for (int r : all)
        if (c(Row(*t, r)))
            ++n;
    return n;
}

int View::find(const Condition& c) const
{
    for (int r : recnos())
        if (c(Row(*t, r)))
            return r;
    return 0;
}

void View::forEach(const std::function<void(const Row&)>& visit, const Condition& c) const
{
    // A nested recnos() call could refill the cached list in mid-loop, hence a copy.
    const std::vector<int> snapshot = recnos();  // the visitor may write
    for (int r : snapshot) {
        if (r > t->countAll())
            continue;  // the visitor's write read the table again, and it is shorter now
        const Row row(*t, r);
        if (!c || c(row))
            visit(row);
    }
}

}  // namespace store
