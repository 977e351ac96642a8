// Any bytes as a settings file of the earlier version: no crash, no leak, no hang; every entry
// either a value or its cause, and no more entries than the bytes can hold.
#include "legacy/memfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const legacy::MemFile mem = legacy::readMemFile(bytes);
    if (mem.variables.size() * 32 > size)
        std::abort();
    for (const legacy::MemVariable& v : mem.variables)
        if (v.problem.isEmpty() == !v.value.isValid() || v.name.isEmpty())
            std::abort();
    return 0;
}
