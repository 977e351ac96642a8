#include "registry/registrytext.h"

#include "app/cp1250.h"

#include <QStringDecoder>

namespace registry {

QString decodeRegistryText(const QByteArray& bytes)
{
    const auto starts = [&](unsigned char a, unsigned char b) {
        return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == a
               && static_cast<unsigned char>(bytes[1]) == b;
    };
    if (starts(0xFF, 0xFE) || starts(0xFE, 0xFF)) {
        QStringDecoder utf16(starts(0xFF, 0xFE) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(bytes.mid(2));
    }
    // A UTF-8 byte-order mark is no part of the first field (it would take three characters of
    // the first pupil's code in a column ten wide).
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return app::cp1250::decode(bytes.mid(3));
    return app::cp1250::decode(bytes);
}

void forEachLine(QStringView text, const std::function<bool(QStringView line)>& line)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (!line(text.mid(start, i - start)))
            return;
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        line(text.mid(start));
}

}  // namespace registry
