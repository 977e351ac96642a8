#pragma once
// The failures the program expects to meet: a file that is missing or is not what it should be, a
// full disk, a server that does not answer. Their message is a whole Croatian sentence naming the
// cause, and the user is shown that sentence alone. Every other error is unexpected: the error
// handler shows it with the trace text, the table, its record and its filter.

#include <QString>
#include <stdexcept>

namespace platform {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Throws a Refusal with text.
[[noreturn]] inline void refuse(const QString& text) { throw Refusal(text); }

}  // namespace platform
