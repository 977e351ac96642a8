#include "app/settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace app {
namespace {

QChar kindLetter(Kind k)
{
    switch (k) {
    case Kind::C: return QLatin1Char('C');
    case Kind::N: return QLatin1Char('N');
    case Kind::D: return QLatin1Char('D');
    case Kind::L: return QLatin1Char('L');
    }
    return QLatin1Char('C');
}

bool kindFromLetter(const QString& s, Kind& k)
{
    if (s == QLatin1String("C")) k = Kind::C;
    else if (s == QLatin1String("N")) k = Kind::N;
    else if (s == QLatin1String("D")) k = Kind::D;
    else if (s == QLatin1String("L")) k = Kind::L;
    else return false;
    return true;
}

QVariant convert(Kind k, const QVariant& v)
{
    switch (k) {
    case Kind::C: return v.toString();
    case Kind::N: return v.toDouble();
    case Kind::L: return v.toBool();
    case Kind::D:
        if (v.typeId() == QMetaType::QDate)
            return v;
        return QDate::fromString(v.toString(), QStringLiteral("dd/MM/yyyy"));
    }
    return v;
}

QJsonValue toJson(const Setting& s)
{
    switch (s.kind) {
    case Kind::C: return s.value.toString();
    case Kind::N: return s.value.toDouble();
    case Kind::L: return s.value.toBool();
    case Kind::D: {
        const QDate d = s.value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    }
    return {};
}

bool isEntryField(const QString& name)
{
    return name == QLatin1String("korpwd1") || name == QLatin1String("korpwd2") || name == QLatin1String("korpwd3");
}

}  // namespace

SettingsError::SettingsError(const QString& message, const QString& copy)
    : std::runtime_error(message.toStdString()), badCopy(copy)
{
}

bool Settings::has(const QString& name) const { return values.count(name) > 0; }

Kind Settings::kind(const QString& name) const
{
    auto it = values.find(name);
    return it == values.end() ? Kind::C : it->second.kind;
}

QVariant Settings::value(const QString& name) const
{
    auto it = values.find(name);
    return it == values.end() ? QVariant() : it->second.value;
}

QString Settings::text(const QString& name) const { return value(name).toString(); }
double Settings::number(const QString& name) const { return value(name).toDouble(); }
int Settings::integer(const QString& name) const { return int(qRound64(value(name).toDouble())); }
bool Settings::flag(const QString& name) const { return value(name).toBool(); }
QDate Settings::date(const QString& name) const { return value(name).toDate(); }

void Settings::set(const QString& name, const QVariant& v)
{
    auto it = values.find(name);
    if (it != values.end()) {
        it->second.value = convert(it->second.kind, v);
        return;
    }
    Kind k = Kind::C;
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: k = Kind::N; break;
    case QMetaType::Bool: k = Kind::L; break;
    case QMetaType::QDate: k = Kind::D; break;
    default: break;
    }
    values[name] = {k, convert(k, v)};
}

void Settings::define(const QString& name, Kind k, const QVariant& v) { values[name] = {k, convert(k, v)}; }

QStringList Settings::names() const
{
    QStringList out;
    for (const auto& [name, s] : values)
        out << name;
    return out;
}

void Settings::load(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw SettingsError(QStringLiteral("Datoteka %1 ne postoji.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("Datoteka %1 se ne može pročitati.").arg(path));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    const QJsonArray list = doc.object().value(QStringLiteral("settings")).toArray();
    if (err.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().contains(QStringLiteral("settings")))
        throw SettingsError(QStringLiteral("Datoteka %1 je oštećena.").arg(path));
    // Read the whole file first, so that a broken entry leaves the values in memory untouched.
    std::map<QString, Setting> read;
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        Kind k;
        if (name.isEmpty() || !kindFromLetter(o.value(QStringLiteral("kind")).toString(), k))
            throw SettingsError(QStringLiteral("Datoteka %1 je oštećena.").arg(path));
        read[name] = {k, convert(k, o.value(QStringLiteral("value")).toVariant())};
    }
    for (auto& [name, s] : read)
        values[name] = s;
}

void Settings::save(const QString& path) const
{
    QJsonArray list;
    for (const auto& [name, s] : values) {
        if (!name.startsWith(QLatin1String("kor")) || isEntryField(name))
            continue;
        list.append(QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("kind"), QString(kindLetter(s.kind))},
                                {QStringLiteral("value"), toJson(s)}});
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw SettingsError(QStringLiteral("Datoteka %1 se ne može zapisati.").arg(path));
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("veskora-settings")},
                                      {QStringLiteral("version"), 1},
                                      {QStringLiteral("settings"), list}})
                .toJson(QJsonDocument::Indented));
    if (!f.commit())
        throw SettingsError(QStringLiteral("Datoteka %1 se ne može zapisati.").arg(path));
}

}  // namespace app
