#include "app/printout.h"

#include "app/cp1250.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace app {

void Printout::line(const QString& markup)
{
    lines_ << markup;
}

void Printout::tableOpening(int korcrte, Border border)
{
    const QString opening = tableOpeningLine(korcrte, border);
    if (!opening.isEmpty())
        line(opening);
}

QString Printout::esc(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray Printout::bytes() const
{
    QByteArray out;
    for (const QString& l : lines_) {
        out += "\r\n";
        out += cp1250::encode(l);
    }
    return out;
}

void Printout::save(const QString& path) const
{
    const auto fail = [&](const QString& reason) {
        const QString message = QStringLiteral("Ne mogu zapisati datoteku %1: %2").arg(QDir::toNativeSeparators(path), reason);
        throw std::runtime_error(message.toStdString());
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    const QByteArray data = bytes();
    if (file.write(data) != data.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

}  // namespace app
