#pragma once
// Readable texts in the failure messages: a QString printed as its characters, not as its bytes.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
