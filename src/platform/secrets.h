#pragma once
// Protection of the secrets that the settings keep: the program password as a one-way digest, and
// the passwords of the backup accounts encrypted for the current user. On Linux the key is a
// random secretbox key made once in the user's configuration folder (readable by that user only),
// and the values begin with "sb1:"; on Windows the user's own data protection (CryptProtectData)
// seals them, as "dp1:", and the "sb1:" values of a settings file brought along are still read.

#include "platform/refusal.h"
#include <QString>
#include <stdexcept>

namespace platform {

// The key cannot be made or read, or a text cannot be protected.
class SecretsError : public Refusal {
public:
    using Refusal::Refusal;
};

class Secrets {
public:
    // The key lives in keyDir, or, when it is empty, in the folder named by the environment
    // variable VESKORA_KEY_DIR, or else in the user's configuration folder under "veskora".
    explicit Secrets(const QString& keyDir = {});

    // Encrypts a text for this user; the result begins with protectedPrefix (userProtectionPrefix
    // on Windows). Empty stays empty. Makes the key on first use. Throws SecretsError.
    QString protect(const QString& plain) const;
    // The secretbox form with the key file, whatever the system; what protect() does on Linux.
    QString protectWithKey(const QString& plain) const;
    // Decrypts what protect() made. False when the text is not protected with this user's key
    // (another computer or user, a lost key, a damaged value); plain is then left alone.
    bool unprotect(const QString& stored, QString& plain) const;
    static bool isProtected(const QString& stored);
    static inline const QString protectedPrefix = QStringLiteral("sb1:");
    static inline const QString userProtectionPrefix = QStringLiteral("dp1:");

    // The salted one-way digest (Argon2id, interactive limits) of a password text, and its check.
    // Slow on purpose: call them when a password is set or checked, never in a loop.
    static QString passwordDigest(const QString& password);
    static bool matchesDigest(const QString& digest, const QString& password);
    static bool isDigest(const QString& stored);

    QString keyFile() const;

    // Whether this user's key can be used. A text that unprotect() refuses while the key is usable
    // was protected with another key (another computer or user).
    enum class KeyState { Usable, Missing, Unreadable, Damaged };
    KeyState keyState() const;
    // The Croatian sentence for a key that cannot be used, naming the key file; empty when usable.
    QString keyProblem() const;

private:
    QByteArray key(bool create) const;
    QByteArray readKey() const;  // empty when there is no key yet
    KeyState readKeyFile(QByteArray& bytes) const;
    bool unprotectForUser(const QString& stored, QString& plain) const;
    QString dir;
};

}  // namespace platform
