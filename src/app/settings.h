#pragma once
// The settings: named values of kind C (text), N (number), D (date, may be empty) and L (logical)
// that live in memory for the whole run. Names begin with "kor"; the colours boja1..boja4 live
// beside them. Loading is additive and unknown names pass through to the next save.

#include "platform/refusal.h"
#include "store/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <stdexcept>

namespace platform {
class Platform;
}

namespace app {

using store::Kind;

// A settings or colours file that is missing or cannot be read. A file that exists but cannot be
// read has been kept aside (badCopy) before anything could replace it.
class SettingsError : public platform::Refusal {
public:
    SettingsError(const QString& message, const QString& badCopy = {});
    QString badCopy;
};

struct Setting {
    Kind kind = Kind::C;
    QVariant value;  // QString, double, QDate (null = empty) or bool
};

class Settings {
public:
    // Gives every setting of the program its default.
    void setDefaults();

    bool has(const QString& name) const;
    Kind kind(const QString& name) const;  // C for an unknown name
    QVariant value(const QString& name) const;
    QString text(const QString& name) const;
    double number(const QString& name) const;
    int integer(const QString& name) const;
    bool flag(const QString& name) const;
    QDate date(const QString& name) const;
    // Sets a value; a known setting keeps its kind (the value is converted to it), a new name takes
    // the kind of the value.
    void set(const QString& name, const QVariant& value);
    void define(const QString& name, Kind kind, const QVariant& value);
    QStringList names() const;  // sorted

    // The files. load() is additive and throws SettingsError; save() writes the whole kor set
    // except the password entry fields, to a temporary file renamed over the old one.
    void load(const QString& path);
    void save(const QString& path) const;
    void loadColours(const QString& path);
    void saveColours(const QString& path) const;
    // The text listing of every kor setting; passwords are listed without their values.
    void writeListing(const QString& path) const;

    // Settings that hold passwords; korfina is kept as a digest, the others encrypted.
    static bool isPassword(const QString& name);
    // The program password: true when the typed text (trimmed, upper-cased) matches korfina.
    bool checkProgramPassword(const QString& typed) const;
    void setProgramPassword(const QString& plain);  // stores the digest in memory
    bool hasProgramPassword() const;

    // The password entry fields of the settings screen: working values, never saved or listed.
    static bool isEntryField(const QString& name);
    // Passwords that a load found protected with another user's key (a settings file from another
    // computer): they read as empty, and saves write the stored text back unchanged until the
    // setting is given a new value.
    QStringList lockedPasswords() const;
    // Why they could not be read when this user's key file is missing, unreadable or damaged (a
    // sentence naming the key file); empty when the key is sound and they belong to another key.
    QString lockedPasswordsKeyProblem() const { return keyProblem; }

private:
    std::map<QString, Setting> values;
    std::map<QString, QString> locked;  // name -> the protected text as stored
    QString keyProblem;
};

class App;

// The settings part of start-up: defaults, the settings file, the safety copy, the office programs,
// the forced values and the colours file. Missing or unreadable files go to the error handler.
void loadSettingsAtStartup(App& app);

// Finds the word processor, spreadsheet and Firefox: on Windows through the candidate paths under
// the installed-programs folder and "C:\PROGRAM FILES"; elsewhere the equivalent programs on the
// search path. A setting that names an existing file is kept.
void findOfficePrograms(Settings& settings, const platform::Platform& os);

// The file names in the working folder.
inline QString settingsFile() { return QStringLiteral("korisnik.mem"); }
inline QString safetyCopyFile() { return QStringLiteral("korisnik_.mem"); }
inline QString coloursFile() { return QStringLiteral("boja.mem"); }
inline QString listingFile() { return QStringLiteral("postavke.txt"); }

}  // namespace app
