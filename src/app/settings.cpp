/*
 * Keeps the program's settings in memory as named values of four kinds and moves them to and from
 * JSON files and a plain listing. setDefaults lays down the starting set, load puts a file's
 * entries over it, and save writes the names that begin with kor. A file is checked whole before
 * values changes. Passwords go their own way: the program password is stored as a digest, the
 * others are protected in the file and plain in memory, and one that cannot be decrypted waits in
 * locked so that save can write it back unchanged.
 */
#include "app/settings.h"

#include "app/configuration.h"
#include "app/settingsdefaults.h"
#include "app/settingsjson.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "platform/secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <vector>

namespace app {
namespace {

using platform::Secrets;
using platform::SecretsError;

const QString dateForm = QStringLiteral("dd/MM/yyyy");
const QString isoDateForm = QStringLiteral("yyyy-MM-dd");

// These letters go into the files and kindFromLetter reads them back, so the two must change
// together.
QChar kindLetter(Kind k)
{
    switch (k) {
    case Kind::C:
        return QLatin1Char('C');
    case Kind::N:
        return QLatin1Char('N');
    case Kind::D:
        return QLatin1Char('D');
    case Kind::L:
        return QLatin1Char('L');
    }
    return QLatin1Char('C');
}

// Case counts: a small c is refused, and readFile then takes the whole file for damaged.
bool kindFromLetter(const QString& letter, Kind& k)
{
    if (letter == QLatin1String("C"))
        k = Kind::C;
    else if (letter == QLatin1String("N"))
        k = Kind::N;
    else if (letter == QLatin1String("D"))
        k = Kind::D;
    else if (letter == QLatin1String("L"))
        k = Kind::L;
    else
        return false;
    return true;
}

// A date as the files and callers give it: empty, dd/mm/yyyy or yyyy-mm-dd. Null for empty;
// ok is false for anything else.
QDate parseDate(const QString& text, bool& ok)
{
    ok = true;
    if (text.trimmed().isEmpty())
        return {};
    // The day comes first in the slashed form: a text that begins 03/04 means 3 April.
    for (const QString& form : {dateForm, isoDateForm}) {
        const QDate d = QDate::fromString(text.trimmed(), form);
        if (d.isValid())
            return d;
    }
    ok = false;
    return {};
}

// Brings a value to the Qt type its kind is kept in. Nothing is refused: a text that is no number
// becomes 0, and one that is no date becomes a null date. Callers that must notice bad input use
// valueFromJson instead.
QVariant convert(Kind k, const QVariant& v)
{
    switch (k) {
    case Kind::C:
        return v.toString();
    case Kind::N:
        return v.toDouble();
    case Kind::L:
        return v.toBool();
    case Kind::D: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        bool ok = false;
        return parseDate(v.toString(), ok);
    }
    }
    return v;
}

QVariant defaultValue(const SettingDefault& d)
{
    const QString text = QString::fromUtf8(d.value);
    switch (d.kind) {
    case Kind::C:
        return text;
    case Kind::N:
        return text.toDouble();
    case Kind::L:
        // Only the exact text true counts, unlike in convert, where Qt takes any text but an empty
        // one, 0 or false for true.
        return text == QLatin1String("true");
    case Kind::D:
        return convert(Kind::D, text);
    }
    return text;
}

// The value of one file entry, checked against its kind: false when it does not fit.
bool valueFromJson(Kind k, const QJsonValue& json, QVariant& out)
{
    // The JSON type is tested before each conversion, because Qt would turn a value of the wrong
    // type into 0, false or an empty text without a sign.
    switch (k) {
    case Kind::C:
        if (!json.isString())
            return false;
        out = json.toString();
        return true;
    case Kind::N:
        if (!json.isDouble() || !std::isfinite(json.toDouble()))
            return false;
        out = json.toDouble();
        return true;
    case Kind::L:
        if (!json.isBool())
            return false;
        out = json.toBool();
        return true;
    case Kind::D: {
        if (!json.isString())
            return false;
        bool ok = false;
        // An empty text passes as a null date, which is how toJson writes one.
        out = parseDate(json.toString(), ok);
        return ok;
    }
    }
    return false;
}

QJsonValue toJson(const Setting& s)
{
    switch (s.kind) {
    case Kind::C:
        return s.value.toString();
    case Kind::N:
        return s.value.toDouble();
    case Kind::L:
        return s.value.toBool();
    case Kind::D: {
        const QDate d = s.value.toDate();
        return d.isValid() ? d.toString(dateForm) : QString();
    }
    }
    return {};
}

QString listingValue(const Setting& s)
{
    switch (s.kind) {
    case Kind::C: {
        QString text = s.value.toString();
        // The listing gives each setting one line, so a line break inside a text must not reach
        // it; a CR LF pair becomes two spaces.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    case Kind::N:
        // Plain notation with as few decimals as identify the number: 0.5 stays 0.5, and 1000000
        // does not become 1e+06.
        return QString::number(s.value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case Kind::L:
        return s.value.toBool() ? QStringLiteral("da") : QStringLiteral("ne");
    case Kind::D: {
        const QDate d = s.value.toDate();
        return d.isValid() ? d.toString(dateForm) : QString();
    }
    }
    return {};
}

// Picks the password stored as a digest, which can be compared but not turned back into text; the
// other passwords go through protect and unprotect.
bool isDigestPassword(const QString& name) { return name == QLatin1String("korfina"); }

// Digests and comparisons both depend on this form, in which " abc " and "ABC" are the same
// password. A change here would stop stored digests from matching.
QString normalisedPassword(const QString& typed) { return typed.trimmed().toUpper(); }

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// Moves an unreadable file out of the way of later saves, next to itself, never over an earlier
// copy: name.bad, then name.bad.2, name.bad.3 ... Empty when it could be neither moved nor copied.
QString keepAside(const QString& path)
{
    // After 999 taken names it gives up with an empty result, as after a failed copy.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            path + QStringLiteral(".bad") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::rename(path, candidate))
            return candidate;
        // When the rename fails, the content is copied instead and the original stays where it is.
        try {
            platform::saveFileSafely(candidate, platform::readWholeFile(path, platform::settingsFileLimit));
            return candidate;
        } catch (const std::runtime_error&) {
            return {};
        }
    }
    return {};
}

[[noreturn]] void throwDamaged(const QString& path)
{
    // The file is set aside before the error is built, because the wording depends on whether that
    // worked. When it did, the error also carries the full path of the copy.
    const QString copy = keepAside(path);
    if (copy.isEmpty())
        throw SettingsError(QStringLiteral("Datoteka postavki %1 je oštećena i nije učitana; "
                                           "nije ju bilo moguće sačuvati sa strane.")
                                .arg(fileName(path)));
    throw SettingsError(QStringLiteral("Datoteka postavki %1 je oštećena i nije učitana; sačuvana je kao %2.")
                            .arg(fileName(path), fileName(copy)),
                        copy);
}

// Reads a settings or colours file whole; nothing is applied here, so a damaged file changes
// nothing in memory. A missing, unreadable or damaged file throws; a damaged one is kept aside.
std::vector<std::pair<QString, Setting>> readFile(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = platform::readWholeFile(path, platform::settingsFileLimit);
    } catch (const platform::ReadError& e) {
        // These failures say nothing about the content, so the file is left in its place; only
        // content that was read and found damaged is set aside.
        switch (e.failure()) {
        case platform::ReadFailure::Missing:
            throw SettingsError(QStringLiteral("Datoteka postavki %1 ne postoji.").arg(fileName(path)));
        case platform::ReadFailure::TooLarge:
            throw SettingsError(QStringLiteral("Datoteka postavki %1 ne može se pročitati: %2.")
                                    .arg(fileName(path), e.cause()));
        case platform::ReadFailure::Unreadable:
            break;
        }
        throw SettingsError(QStringLiteral("Datoteka postavki %1 ne može se pročitati.").arg(fileName(path)));
    }

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    // A missing settings member reads as undefined, which is not an array, so it counts as damage
    // as well.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || !doc.object().value(QStringLiteral("settings")).isArray())
        throwDamaged(path);

    std::vector<std::pair<QString, Setting>> entries;
    // One bad entry rejects the whole file: throwDamaged does not return, so the caller gets
    // either a complete list or an exception.
    for (const QJsonValue& item : doc.object().value(QStringLiteral("settings")).toArray()) {
        const QJsonObject entry = item.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        Setting s;
        // The order of these tests matters: kindFromLetter fills s.kind, which valueFromJson and
        // the password test then use. A password has to be text, since its digest or protected
        // form is text.
        if (!item.isObject() || name.isEmpty()
            || !kindFromLetter(entry.value(QStringLiteral("kind")).toString(), s.kind)
            || !valueFromJson(s.kind, entry.value(QStringLiteral("value")), s.value)
            || (Settings::isPassword(name) && s.kind != Kind::C))
            throwDamaged(path);
        entries.emplace_back(name, std::move(s));
    }
    return entries;
}

// True when path is a plain file that holds exactly bytes.
bool holdsAlready(const QString& path, const QByteArray& bytes)
{
    const QFileInfo file(path);
    // A different size settles the matter without reading. A symbolic link counts as not holding
    // the bytes, so writeFile goes on to save.
    if (!file.isFile() || file.isSymLink() || file.size() != bytes.size())
        return false;
    try {
        return platform::readWholeFile(path, platform::settingsFileLimit) == bytes;
    } catch (const platform::ReadError&) {
        // Content that could not be compared is treated as different; the write then goes ahead
        // and reports its own failure.
        return false;
    }
}

// A failed write leaves the old file as it was; the message names the file and the cause. A file
// that holds these bytes already is left as it is: the start renews the safety copy and the end
// the listing every time, and mostly nothing in them changed, so neither writes and syncs.
void writeFile(const QString& path, const QByteArray& bytes)
{
    if (holdsAlready(path, bytes))
        return;
    try {
        platform::saveFileSafely(path, bytes);
    } catch (const platform::SaveError& e) {
        throw SettingsError(e.message());
    }
}

// These names do not begin with kor, so save leaves them out and saveColours is what writes them.
bool isColour(const QString& name) { return name.startsWith(QLatin1String("boja")); }

}  // namespace

SettingsError::SettingsError(const QString& message, const QString& copy) : Refusal(message), badCopy(copy) {}

// Starts from nothing: whatever load or set had put in memory is lost, locked passwords included,
// so a file has to be loaded after this call.
void Settings::setDefaults()
{
    values.clear();
    locked.clear();
    keyProblem.clear();
    for (const SettingDefault& d : settingDefaults())
        values[QString::fromLatin1(d.name)] = {d.kind, defaultValue(d)};
    // These come after the defaults and replace any of the same name, as text whatever kind the
    // default had. A name without a configured value becomes an empty text.
    const QHash<QString, QString> configured = configuredValues();
    for (const QString& name : configuredSettings())
        values[name] = {Kind::C, configured.value(name)};
    // Only the value is assigned, so the kind stays what the defaults made it.
    values[QStringLiteral("kordattp")].value = QDate::currentDate();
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
    // An unknown name gives an invalid QVariant, which the typed getters below turn into an empty
    // text, 0, false or a null date. Ask has to tell that from a setting that is really empty.
    return it == values.end() ? QVariant() : it->second.value;
}

QString Settings::text(const QString& name) const { return value(name).toString(); }
double Settings::number(const QString& name) const { return value(name).toDouble(); }
// Rounded to the nearest whole number, not cut off: 2.6 gives 3.
int Settings::integer(const QString& name) const { return int(qRound64(value(name).toDouble())); }
bool Settings::flag(const QString& name) const { return value(name).toBool(); }
QDate Settings::date(const QString& name) const { return value(name).toDate(); }

void Settings::set(const QString& name, const QVariant& v)
{
    // The caller's value takes the place of a password that could not be decrypted. If its locked
    // text stayed, save would write the old password back.
    locked.erase(name);
    auto it = values.find(name);
    if (it != values.end()) {
        // An existing setting keeps its kind: the text "5" given to a numeric one is stored as the
        // number 5, while under a new name it would stay text.
        it->second.value = convert(it->second.kind, v);
        return;
    }
    Kind k = Kind::C;
    // A new name takes its kind from the type of the value, and types not listed here are stored
    // as text.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        k = Kind::N;
        break;
    case QMetaType::Bool:
        k = Kind::L;
        break;
    case QMetaType::QDate:
        k = Kind::D;
        break;
    default:
        break;
    }
    values[name] = {k, convert(k, v)};
}

// Unlike set, this also replaces the kind of a setting that exists already.
void Settings::define(const QString& name, Kind k, const QVariant& v)
{
    locked.erase(name);
    values[name] = {k, convert(k, v)};
}

QStringList Settings::names() const
{
    QStringList out;
    for (const auto& entry : values)
        out << entry.first;
    return out;
}

bool Settings::isPassword(const QString& name)
{
    static const QStringList passwords{QStringLiteral("korfina"), QStringLiteral("korftppwd"),
                                       QStringLiteral("korftppwdazp"), QStringLiteral("korsmtppwdazp"),
                                       QStringLiteral("korzippwdazp")};
    return passwords.contains(name);
}

// Fields named here are left out of the file by save, and the listing shows them without a value.
bool Settings::isEntryField(const QString& name)
{
    return name == QLatin1String("korpwd1") || name == QLatin1String("korpwd2")
           || name == QLatin1String("korpwd3");
}

QStringList Settings::lockedPasswords() const
{
    QStringList out;
    for (const auto& entry : locked)
        out << entry.first;
    return out;
}

void Settings::load(const QString& path)
{
    auto entries = readFile(path);

    // Passwords: the program password stays a digest (an old plain text becomes one); the others
    // are decrypted, an old plain text is taken as it is and protected by the next save.
    std::map<QString, QString> lockedNow;
    const Secrets secrets;
    for (auto& [name, s] : entries) {
        if (!isPassword(name))
            continue;
        const QString stored = s.value.toString();
        if (isDigestPassword(name)) {
            // An empty password means that none is set and has to stay empty: a digest of it would
            // make hasProgramPassword true.
            if (!stored.isEmpty() && !Secrets::isDigest(stored)) {
                try {
                    s.value = Secrets::passwordDigest(normalisedPassword(stored));
                } catch (const SecretsError& e) {
                    // Nothing has reached values yet, so a failure here leaves the settings as
                    // they were.
                    throw SettingsError(QStringLiteral("Datoteka postavki %1 nije učitana: %2")
                                            .arg(fileName(path), e.message()));
                }
            }
        } else if (Secrets::isProtected(stored)) {
            QString plain;
            if (secrets.unprotect(stored, plain)) {
                s.value = plain;
            } else {
                // The setting reads as empty for now, while the protected text is remembered for
                // save.
                s.value = QString();
                lockedNow[name] = stored;
            }
        }
    }

    // Nothing is refused from here on. Locks from an earlier load are dropped for the names in
    // this file; settings the file does not mention keep their values and their locks.
    for (auto& [name, s] : entries) {
        locked.erase(name);
        values[name] = std::move(s);
    }
    if (!lockedNow.empty())
        keyProblem = secrets.keyProblem();
    // merge does not overwrite an entry that is already there, so the erase in the loop above is
    // what lets a new locked text replace an old one. Merging before that loop would lose the new
    // ones.
    locked.merge(lockedNow);
}

void Settings::save(const QString& path) const
{
    // The list is completed before the file is touched, so a password that cannot be protected
    // leaves the old file in place.
    std::vector<SettingsJsonEntry> list;
    const Secrets secrets;
    try {
        for (const auto& [name, s] : values) {
            if (!name.startsWith(QLatin1String("kor")) || isEntryField(name))
                continue;
            QJsonValue value = toJson(s);
            if (isPassword(name)) {
                const QString plain = s.value.toString();
                // This test has to come first: the value of a locked password is empty in memory,
                // and protecting that would replace the stored password with an empty one.
                if (auto it = locked.find(name); it != locked.end())
                    value = it->second;
                else if (isDigestPassword(name))
                    value = plain.isEmpty() || Secrets::isDigest(plain)
                                ? plain
                                : Secrets::passwordDigest(normalisedPassword(plain));
                else
                    value = secrets.protect(plain);
            }
            list.push_back({name, kindLetter(s.kind), value});
        }
    } catch (const SecretsError& e) {
        throw SettingsError(
            QStringLiteral("Lozinke se ne mogu zaštititi (%1); datoteka postavki %2 nije zapisana.")
                .arg(e.message(), fileName(path)));
    }
    writeFile(path, settingsJson(QStringLiteral("veskora-settings"), list));
}

void Settings::loadColours(const QString& path)
{
    // The file is checked whole before the first colour changes, and entries whose names do not
    // begin with boja are ignored. The list lives until the loop ends, so its values can be moved
    // out.
    for (auto& [name, s] : readFile(path))
        if (isColour(name))
            values[name] = std::move(s);
}

void Settings::saveColours(const QString& path) const
{
    std::vector<SettingsJsonEntry> list;
    for (const auto& [name, s] : values)
        if (isColour(name))
            list.push_back({name, kindLetter(s.kind), toJson(s)});
    writeFile(path, settingsJson(QStringLiteral("veskora-colours"), list));
}

void Settings::writeListing(const QString& path) const
{
    QString text = QStringLiteral("# postavke: naziv, vrsta (C tekst, N broj, D datum, L da/ne), vrijednost; "
                                  "lozinke bez vrijednosti\n");
    for (const auto& [name, s] : values) {
        if (!name.startsWith(QLatin1String("kor")))
            continue;
        // korfina is padded with 17 blanks to 24 characters and followed by one more, so its kind
        // letter stands in the 26th place. A name longer than 24 is not cut and pushes the letter
        // to the right.
        QString line = name.leftJustified(24) + QLatin1Char(' ') + kindLetter(s.kind);
        if (!isPassword(name) && !isEntryField(name))
            line += QLatin1Char(' ') + listingValue(s);
        text += line + QLatin1Char('\n');
    }
    writeFile(path, text.toUtf8());
}

bool Settings::checkProgramPassword(const QString& typed) const
{
    const QString stored = text(QStringLiteral("korfina"));
    const QString normalised = normalisedPassword(typed);
    // With no password set, only an empty or blank entry is accepted.
    if (stored.isEmpty())
        return normalised.isEmpty();
    if (Secrets::isDigest(stored))
        return Secrets::matchesDigest(stored, normalised);
    return normalisedPassword(stored) == normalised;  // a plain text put in memory by a caller
}

void Settings::setProgramPassword(const QString& plain)
{
    // Normalised before the test for empty, so an entry of blanks removes the password instead of
    // setting one.
    const QString normalised = normalisedPassword(plain);
    define(QStringLiteral("korfina"), Kind::C,
           normalised.isEmpty() ? QString() : Secrets::passwordDigest(normalised));
}

bool Settings::hasProgramPassword() const { return !text(QStringLiteral("korfina")).isEmpty(); }

}  // namespace app
