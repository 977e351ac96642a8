// Any bytes as the registry's grouped report: no crash, no leak, no hang, and every line within
// the fields and the status text the comparison reads.
#include "registry/comparisonfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<registry::ComparisonLine> lines = registry::readComparisonFile(bytes);
    for (const auto& line : lines) {
        if (line.fields.empty() || int(line.fields.size()) > registry::comparisonFieldsUsed
            || line.head.size() > 250)
            std::abort();
        if (line.fields.front().contains(QLatin1Char('"')))
            std::abort();
        for (const QString& field : line.fields)
            if (field.size() > registry::comparisonFieldLength)
                std::abort();
        (void)line.field(27);
    }
    return 0;
}
