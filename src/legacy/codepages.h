#pragma once
// The single-byte code pages of the earlier version's tables and settings files, decoded by tables
// of the program's own: the same letters on every system, where Qt's converters know these code
// pages only through ICU, which the Windows build is without. The tables are those of the code
// pages' published mappings to Unicode; below 0x80 every one of them is ASCII.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace legacy {

struct CodePage {
    const char* name;     // as codecForMark names it: "windows-1250", "IBM852", ...
    char16_t upper[128];  // the characters of the bytes 0x80 to 0xFF
};

// The code page of that name; nullptr when the program has none of it.
const CodePage* codePageNamed(QStringView name);

// The bytes as text; a byte the code page leaves undefined becomes U+FFFD.
QString decode(const CodePage& page, QByteArrayView bytes);

}  // namespace legacy
