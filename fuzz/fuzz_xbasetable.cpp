// Any bytes as a table of the earlier version with its memo file: no crash, no leak, no hang,
// and every value either read or refused with its cause. The first two bytes say where the
// table ends and the memo file begins; the third whether the memo is of the FoxPro form.
#include "legacy/xbasetable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t rest = size - 3;
    const size_t split = rest == 0 ? 0 : (size_t(data[0]) | size_t(data[1]) << 8) % (rest + 1);
    const bool fpt = data[2] & 1;
    const char* bytes = reinterpret_cast<const char*>(data + 3);
    try {
        const legacy::XbaseTable table(QByteArray(bytes, qsizetype(split)));
        legacy::XbaseMemo memo;
        try {
            memo = legacy::XbaseMemo(QByteArray(bytes + split, qsizetype(rest - split)), fpt);
        } catch (const legacy::XbaseError&) {
        }
        if (size_t(table.recordCount()) > split)  // a record needs a byte of the file at least
            std::abort();
        for (int r = 1; r <= table.recordCount(); ++r) {
            (void)table.deleted(r);
            for (const legacy::XbaseField& f : table.fields()) {
                const legacy::XbaseValue v = table.value(r, f, memo);
                if (v.problem.isEmpty() == !v.value.isValid())
                    std::abort();
                if (f.kind == 'C' && v.value.toString().size() > f.length)
                    std::abort();
            }
        }
    } catch (const legacy::XbaseError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
