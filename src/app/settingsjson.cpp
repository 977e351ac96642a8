/*
 * Turns a list of settings into the JSON text of a settings file by appending to one growing byte
 * array. settingsJson writes the fixed frame and indentation itself and hands each name, kind and
 * value to the helpers, which append escaped UTF-8 text or a literal. Entries appear in the order
 * given, with no sorting or check for duplicate names.
 */
#include "app/settingsjson.h"

#include <QLocale>
#include <cmath>

namespace app {
namespace {

void appendHex4(QByteArray& out, char16_t u)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(u >> shift) & 0xf];
}

void appendString(QByteArray& out, const QString& text)
{
    out += '"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // Only control characters, the quote and the backslash need escaping; the rest of ASCII is
        // copied as it is.
        if (u < 0x20 || u == u'"' || u == u'\\') {
            switch (u) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\b':
                out += "\\b";
                break;
            case u'\f':
                out += "\\f";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                appendHex4(out, u);
            }
        } else if (u < 0x80) {
            out += char(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // Both halves are converted together, since they form one character in UTF-8; the
            // extra step of i then skips the low half.
            out += QStringView(text).sliced(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            appendHex4(out, u);  // a lone half of a pair has no UTF-8 form
        } else {
            out += QStringView(text).sliced(i, 1).toUtf8();
        }
    }
    out += '"';
}

void appendValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // JSON has no infinity or NaN, so these become null.
        if (!std::isfinite(d))
            out += "null";
        else if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0)
            out += QByteArray::number(qint64(d));
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    // Null lands here, and so would an array or object.
    default:
        out += "null";
    }
}

}  // namespace

QByteArray settingsJson(const QString& format, const std::vector<SettingsJsonEntry>& entries)
{
    QByteArray out;
    out.reserve(64 + qsizetype(entries.size()) * 96);
    out += "{\n    \"format\": ";
    appendString(out, format);
    out += ",\n    \"settings\": [\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const SettingsJsonEntry& e = entries[i];
        out += "        {\n            \"kind\": ";
        appendString(out, QString(e.kind));
        out += ",\n            \"name\": ";
        appendString(out, e.name);
        out += ",\n            \"value\": ";
        appendValue(out, e.value);
        // The comma goes only between entries, as JSON allows none after the last.
        out += i + 1 < entries.size() ? "\n        },\n" : "\n        }\n";
    }
    out += "    ],\n    \"version\": 1\n}\n";
    return out;
}

}  // namespace app
