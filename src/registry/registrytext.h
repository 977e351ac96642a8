#pragma once
// The text of a file from the school registry: bytes as the registry wrote them, decoded the way
// the program reads them, and split into lines.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

namespace registry {

// The file's text. The registry writes windows-1250; a UTF-8 file reads in it too, and its
// letters are repaired later; a leading UTF-8 byte-order mark is dropped. A file that begins with
// the byte-order mark of UTF-16 (LE or BE) is read as UTF-16.
QString decodeRegistryText(const QByteArray& bytes);

// Calls line() for every line of the text; lines end with CR, LF or CR LF. The text after the
// last line break is a line when it is not empty. Stops early when line() returns false.
void forEachLine(QStringView text, const std::function<bool(QStringView line)>& line);

}  // namespace registry
