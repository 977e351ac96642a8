// Any bytes as a class list of the registry: no crash, no leak, no hang, and every row within
// the widths of the scratch table.
#include "registry/classfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<registry::ClassFileRow> rows = registry::readClassFile(bytes);
    const auto& widths = registry::classColumnWidths();
    if (rows.size() > size)  // a row needs a byte of the file at least
        std::abort();
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.columns.size(); ++c)
            if (row.columns[c].size() > widths[c])
                std::abort();
        if (!row.datumrod.isNull() && !row.datumrod.isValid())
            std::abort();
    }
    return 0;
}
