#include "app/printout.h"

#include "app/cp1250.h"

#include "platform/safesave.h"

#include <cstring>

namespace app {

void Printout::line(const QString& markup)
{
    bytes_.append("\r\n", 2);
    encode(markup, bytes_);
}

void Printout::encodedLine(QByteArrayView markup)
{
    bytes_.append("\r\n", 2);
    bytes_.append(markup);
}

void Printout::encode(QStringView text, QByteArray& out)
{
    // Encoded at once, so a page of many megabytes is held once, in its final form. Each character
    // takes one byte, except one the code page lacks, which becomes a numeric reference.
    qsizetype n = out.size();
    out.resize(n + text.size());
    char* o = out.data();  // written through a pointer: the big pages are the common case
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F) {
            o[n++] = static_cast<char>(u);
            continue;
        }
        // Control characters have no place in a page: a NUL in a name would end it for some readers.
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u < 0xA0))
            continue;
        if (const unsigned char b = cp1250::byte(c); b != '?') {  // '?' itself took the fast way
            o[n++] = static_cast<char>(b);
            continue;
        }
        char32_t code = u;
        if (c.isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;  // half a pair is no character
        const QByteArray reference = "&#x" + QByteArray::number(uint(code), 16).toUpper() + ';';
        out.resize(out.size() + reference.size());
        o = out.data();
        std::memcpy(o + n, reference.constData(), size_t(reference.size()));
        n += reference.size();
    }
    out.resize(n);
}

QStringList Printout::lines() const
{
    QStringList out = cp1250::decode(bytes_).split(QStringLiteral("\r\n"));
    out.removeFirst();  // the page begins with a line break
    return out;
}

void Printout::tableOpening(LineStyle style, Border border)
{
    const QString opening = tableOpeningLine(style, border);
    if (!opening.isEmpty())
        line(opening);
}

QString Printout::esc(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;  // a CR LF is one break
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':  // a break in a value is a blank: the value keeps to its line of the page
        case u'\n':
        case u'\u2028':
        case u'\u2029':
            out += QLatin1Char(' ');
            break;
        default:
            out += c;
        }
    }
    return out;
}

void Printout::save(const QString& path) const { platform::saveFileSafely(path, bytes_); }

}  // namespace app
