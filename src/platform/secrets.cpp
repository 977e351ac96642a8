/*
 * Seals texts for the current user and hashes passwords, with libsodium and, on Windows, the
 * system's data protection. The sealing methods return a prefix plus Base64, and unprotect()
 * chooses the way back by that prefix. The secretbox form takes its key from key(), which reads
 * the key file through readKey() and readKeyFile() and makes a missing one only when asked to. The
 * key is read from disk at each use, so an object holds just the folder path. Key trouble reaches
 * a caller that seals as SecretsError, while unprotect() turns it into false.
 */
#include "platform/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sodium.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h before dpapi.h, which builds on it.
#include <windows.h>

#include <dpapi.h>
#endif

namespace platform {
namespace {

void ensureSodium()
{
    static const int ready = sodium_init();  // 0 first time, 1 when already done, -1 on failure
    if (ready < 0)
        throw SecretsError(QStringLiteral("Biblioteka za zaštitu lozinki ne može se pokrenuti."));
}

QString defaultKeyDir()
{
    const QString fromEnvironment = qEnvironmentVariable("VESKORA_KEY_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/veskora");
}

constexpr qsizetype keyBytes = crypto_secretbox_KEYBYTES;
constexpr qsizetype nonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype macBytes = crypto_secretbox_MACBYTES;

}  // namespace

Secrets::Secrets(const QString& keyDir) : dir(keyDir.isEmpty() ? defaultKeyDir() : keyDir) { ensureSodium(); }

QString Secrets::keyFile() const { return dir + QStringLiteral("/key"); }

namespace {

QString keyMessage(Secrets::KeyState state, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (state) {
    case Secrets::KeyState::Usable:
        break;
    case Secrets::KeyState::Missing:
        return QStringLiteral("Ključ za lozinke %1 ne postoji.").arg(shown);
    case Secrets::KeyState::Unreadable:
        return QStringLiteral("Ključ za lozinke %1 ne može se pročitati.").arg(shown);
    case Secrets::KeyState::Damaged:
        return QStringLiteral("Ključ za lozinke %1 je oštećen.").arg(shown);
    }
    return {};
}

}  // namespace

QByteArray Secrets::readKey() const
{
    QByteArray bytes;
    const KeyState state = readKeyFile(bytes);
    // Missing is no error here: the array is still empty, and key() decides whether to make a key.
    // An unreadable or damaged file throws instead, so key() stops before it makes a new one.
    if (state == KeyState::Usable || state == KeyState::Missing)
        return bytes;
    throw SecretsError(keyMessage(state, keyFile()));
}

Secrets::KeyState Secrets::readKeyFile(QByteArray& bytes) const
{
    const QFileInfo info(keyFile());
    // exists() follows links, so a link whose target is gone looks absent. The second test sends
    // it on to Unreadable, and key() then throws instead of making a key.
    if (!info.exists() && !info.isSymLink())
        return KeyState::Missing;
    QFile file(keyFile());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return KeyState::Unreadable;
    // The one extra byte exposes a file that is too long: 40 bytes on disk give 33 here and fail
    // the size test, where a read of 32 would pass as a key.
    bytes = file.read(keyBytes + 1);  // a key is short: never more is read
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return KeyState::Unreadable;
    }
    if (bytes.size() != keyBytes) {
        bytes.clear();
        return KeyState::Damaged;
    }
    return KeyState::Usable;
}

Secrets::KeyState Secrets::keyState() const
{
    QByteArray bytes;
    return readKeyFile(bytes);
}

QString Secrets::keyProblem() const { return keyMessage(keyState(), keyFile()); }

QByteArray Secrets::key(bool create) const
{
    QByteArray existing = readKey();
    if (!existing.isEmpty() || !create)
        return existing;

    // The key is made once: written whole to a file only this user can read, then moved into
    // place without replacing a key that another running copy may have made meanwhile.
    const bool dirExisted = QFileInfo(dir).isDir();
    if (!QDir().mkpath(dir))
        throw SecretsError(QStringLiteral("Mapa za ključ lozinki %1 ne može se napraviti.").arg(dir));
    // Only a folder made here is narrowed to its owner; one that was there before keeps its
    // permissions.
    if (!dirExisted)
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QByteArray fresh(keyBytes, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    QTemporaryFile file(dir + QStringLiteral("/key.XXXXXX"));
    // The order counts: permissions are set before the key bytes go in, and flush() hands Qt's
    // buffer to the system before fsync() below can put it on the disk.
    if (!file.open() || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(fresh) != keyBytes || !file.flush())
        throw SecretsError(QStringLiteral("Ključ za lozinke %1 ne može se zapisati.").arg(keyFile()));
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)  // a key that is not on the disk would be lost with the next crash
        throw SecretsError(QStringLiteral("Ključ za lozinke %1 ne može se zapisati.").arg(keyFile()));
    file.close();
    // link() never replaces an existing name; the temporary file goes when `file` does. A key that
    // another start linked first is read below as if it were this one's.
    const int linked =
        ::link(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(keyFile()).constData());
    // The result can be ignored because readKey() below decides: it finds this key or another
    // start's, and when link() failed with no key in place it returns empty and the call throws.
    Q_UNUSED(linked);
#else
    file.close();
    // After a successful rename the object carries the key's name, so auto-removal would delete
    // the key itself. After a failed one it stays on and clears the temporary file.
    if (file.rename(keyFile()))  // QFile::rename never replaces an existing file
        file.setAutoRemove(false);
#endif
    sodium_memzero(fresh.data(), size_t(fresh.size()));
    existing = readKey();
    if (existing.isEmpty())
        throw SecretsError(QStringLiteral("Ključ za lozinke %1 ne može se zapisati.").arg(keyFile()));
    return existing;
}

// Looks at the prefix alone, so a damaged value, or one sealed on another system, still counts as
// protected.
bool Secrets::isProtected(const QString& stored)
{
    return stored.startsWith(protectedPrefix) || stored.startsWith(userProtectionPrefix);
}

#ifdef _WIN32
namespace {

// The user's own data protection: only this user on this computer can decrypt what it sealed.
// The blob carries its own integrity check, so a changed byte fails the decryption.
struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob() { LocalFree(blob.pbData); }
};

// The blob borrows the array's memory, so the array must outlive it; the callers keep theirs in a
// local variable.
DATA_BLOB blobOf(const QByteArray& bytes)
{
    return {DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
}

}  // namespace

QString Secrets::protect(const QString& plain) const
{
    if (plain.isEmpty())
        return {};
    const QByteArray message = plain.toUtf8();
    DATA_BLOB in = blobOf(message);
    LocalBlob out;
    if (!CryptProtectData(&in, L"Veskora", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        throw SecretsError(
            QStringLiteral("Zaštita podataka korisnika u sustavu Windows nije uspjela (pogreška %1).")
                .arg(GetLastError()));
    const QByteArray sealed(reinterpret_cast<const char*>(out.blob.pbData), qsizetype(out.blob.cbData));
    return userProtectionPrefix + QString::fromLatin1(sealed.toBase64());
}

bool Secrets::unprotectForUser(const QString& stored, QString& plain) const
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(userProtectionPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    DATA_BLOB in = blobOf(decoded.decoded);
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return false;
    plain = QString::fromUtf8(reinterpret_cast<const char*>(out.blob.pbData), qsizetype(out.blob.cbData));
    // The decrypted buffer is wiped before LocalBlob frees it; the copy in plain belongs to the
    // caller.
    SecureZeroMemory(out.blob.pbData, out.blob.cbData);
    return true;
}
#else
QString Secrets::protect(const QString& plain) const { return protectWithKey(plain); }

// The user's data protection of Windows cannot be undone here.
bool Secrets::unprotectForUser(const QString&, QString&) const { return false; }
#endif

QString Secrets::protectWithKey(const QString& plain) const
{
    if (plain.isEmpty())
        return {};
    const QByteArray k = key(true);
    const QByteArray message = plain.toUtf8();
    // The layout is nonce, authentication tag, ciphertext. A text of 7 UTF-8 bytes takes 24 + 16 +
    // 7 = 47 bytes, which is 64 Base64 characters after the prefix.
    QByteArray sealed(nonceBytes + macBytes + message.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not be used twice with the same key, so each call draws a new one. Sealing the
    // same text twice therefore gives different results.
    randombytes_buf(out, nonceBytes);
    crypto_secretbox_easy(out + nonceBytes, reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), out,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    return protectedPrefix + QString::fromLatin1(sealed.toBase64());
}

bool Secrets::unprotect(const QString& stored, QString& plain) const
{
    if (stored.startsWith(userProtectionPrefix))
        return unprotectForUser(stored, plain);
    if (!stored.startsWith(protectedPrefix))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(protectedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // At least 40 bytes are needed, or the message size below would be negative. Exactly 40 is an
    // empty message.
    if (!decoded || decoded.decoded.size() < nonceBytes + macBytes)
        return false;
    QByteArray k;
    try {
        // Asks for no new key, since it could not open a text sealed with an earlier one.
        k = key(false);
    } catch (const SecretsError&) {
        return false;
    }
    if (k.isEmpty())
        return false;
    const QByteArray& sealed = decoded.decoded;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - nonceBytes - macBytes, '\0');
    // The tag is checked before anything is decrypted, so a wrong key or one changed byte gives a
    // nonzero result and plain keeps its value.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), in + nonceBytes,
                                   quint64(sealed.size() - nonceBytes), in,
                                   reinterpret_cast<const unsigned char*>(k.constData()))
        != 0)
        return false;
    plain = QString::fromUtf8(message);
    return true;
}

QString Secrets::passwordDigest(const QString& password)
{
    ensureSodium();
    const QByteArray text = password.toUtf8();
    char digest[crypto_pwhash_STRBYTES];
    // The text written to digest holds the algorithm, the limits and a random salt, so
    // matchesDigest() needs nothing else stored, and the same password gives a new digest each
    // time.
    if (crypto_pwhash_str_alg(digest, text.constData(), quint64(text.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw SecretsError(QStringLiteral("Lozinka se ne može zaštititi (nema dovoljno memorije)."));
    return QString::fromLatin1(digest);
}

bool Secrets::matchesDigest(const QString& digest, const QString& password)
{
    ensureSodium();
    const QByteArray stored = digest.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero, so a text of that many characters or more
    // cannot come from passwordDigest().
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), text.constData(), quint64(text.size())) == 0;
}

// Also accepts Argon2i, which passwordDigest() does not produce but crypto_pwhash_str_verify() can
// check. The rest of the text is not examined.
bool Secrets::isDigest(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

}  // namespace platform
