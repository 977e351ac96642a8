// The protection of stored passwords: the per-user key, encryption and the password digest.

#include "platform/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Secrets;
using platform::SecretsError;

namespace {

// Seals texts through Secrets objects built on a key folder, opens them again and checks what is
// left on disk. Outside Windows the key lives in a file that protect() makes on first use; on
// Windows protect() leaves no such file, and key-file values come from protectWithKey(), so each
// side has its own tests. The folder lies in a temporary directory made anew for each test and
// does not exist until something creates it. A second Secrets on the same folder plays a later run
// that has to find the same key. The password digest needs no folder and does without the fixture.
class SecretsTest : public ::testing::Test {
protected:
    QString keyDir(const QString& name = QStringLiteral("veskora")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

#ifndef _WIN32
TEST_F(SecretsTest, TheKeyIsMadeOnceReadableByTheUserOnly)
{
    const Secrets secrets(keyDir());
    EXPECT_FALSE(QFileInfo::exists(secrets.keyFile()));
    QString plain;
    // A key made while reading could not open anything sealed earlier, so without a key file the
    // answer is plain failure.
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("sb1:AAAA"), plain));
    EXPECT_FALSE(QFileInfo::exists(secrets.keyFile())) << "reading must not make a key";

    const QString first = secrets.protect(QStringLiteral("lozinka"));
    QFile key(secrets.keyFile());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    // On Unix Qt reports the rights twice, for the owner and for the current user. The user's bits
    // are masked off, so what remains must be exactly the owner's read and write (0600), with
    // nothing for group or others.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // The folder also needs the execute bit, without which its owner could not reach the file
    // inside (0700).
    EXPECT_EQ(QFile::permissions(keyDir()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir(keyDir()).entryList(QDir::Files), QStringList{QStringLiteral("key")});

    // A new object on the same folder must take up the existing key. The key bytes are compared
    // first, so that the differing results below cannot come from a changed key.
    const QString second = Secrets(keyDir()).protect(QStringLiteral("lozinka"));
    QFile again(secrets.keyFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), keyBytes);
    EXPECT_NE(first, second) << "every protection takes a fresh nonce";
}

TEST_F(SecretsTest, ProtectedTextComesBackOnlyWithTheSameKeyAndUntouched)
{
    const Secrets secrets(keyDir());
    const QString plain = QStringLiteral("Šifra: čćđšž €");
    const QString stored = secrets.protect(plain);
    EXPECT_TRUE(Secrets::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Šifra")));

    QString back;
    ASSERT_TRUE(secrets.unprotect(stored, back));
    EXPECT_EQ(back, plain);

    // One variable passes through all four refusals below and is checked once at the end: a failed
    // unprotect() must leave the caller's text alone.
    QString untouched = QStringLiteral("unchanged");
    // The other folder has no key file, so this fails for want of a key.
    EXPECT_FALSE(Secrets(keyDir(QStringLiteral("other"))).unprotect(stored, untouched));
    QString tampered = stored;
    // An A becomes B and anything else becomes A, so the character surely changes; a fixed letter
    // would change nothing where it already stood.
    tampered[tampered.size() - 3] =
        tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(secrets.unprotect(tampered, untouched));
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("sb1:not base64!"), untouched));
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("plain text"), untouched));
    EXPECT_EQ(untouched, QStringLiteral("unchanged"));

    EXPECT_EQ(secrets.protect(QString()), QString());
}

TEST_F(SecretsTest, ADamagedKeyIsReportedAndNeverReplaced)
{
    QDir().mkpath(keyDir());
    QFile key(keyDir() + QStringLiteral("/key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    // Five bytes stand where the key should be; closing the file writes them out before Secrets
    // reads it.
    key.write("short");
    key.close();

    const Secrets secrets(keyDir());
    // Sealing has to stop here: a fresh key in place of the damaged one would end all hope of
    // reading values sealed under the old.
    EXPECT_THROW(secrets.protect(QStringLiteral("x")), SecretsError);
    QString plain;
    EXPECT_FALSE(secrets.unprotect(
        QStringLiteral("sb1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), plain));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray("short"));
}

#else
// A value sealed with the key file, as a settings file from a Linux computer or from the older
// form brings it along.
QString sealedWithKey(const QString& keyDir, const QString& plain)
{
    // On Windows protect() would use the system's protection, so the key-file form has to be asked
    // for by name.
    return Secrets(keyDir).protectWithKey(plain);
}

TEST_F(SecretsTest, TheUsersDataProtectionSealsTheTextAndNoKeyFileIsMade)
{
    const Secrets secrets(keyDir());
    const QString plain = QStringLiteral("Šifra: čćđšž €");
    const QString stored = secrets.protect(plain);
    EXPECT_TRUE(stored.startsWith(Secrets::userProtectionPrefix)) << stored.toStdString();
    EXPECT_TRUE(Secrets::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Šifra")));
    EXPECT_FALSE(QFileInfo::exists(secrets.keyFile())) << "the system keeps the key";
    EXPECT_NE(secrets.protect(plain), stored) << "every sealing is salted afresh";

    QString back;
    ASSERT_TRUE(secrets.unprotect(stored, back));
    EXPECT_EQ(back, plain);
    EXPECT_TRUE(Secrets(keyDir(QStringLiteral("other"))).unprotect(stored, back))
        << "the protection belongs to the user, not to a key folder";

    QString untouched = QStringLiteral("unchanged");
    QString tampered = stored;
    // Counted from behind the prefix, so the value is still taken for a protected one and the
    // damage lies in its body. The sealed text must be longer than this position.
    const qsizetype at = Secrets::userProtectionPrefix.size() + 60;
    tampered[at] = tampered[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(secrets.unprotect(tampered, untouched));
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("dp1:not base64!"), untouched));
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("dp1:"), untouched));
    EXPECT_FALSE(secrets.unprotect(QStringLiteral("plain text"), untouched));
    EXPECT_EQ(untouched, QStringLiteral("unchanged"));
    EXPECT_EQ(secrets.protect(QString()), QString());
}

TEST_F(SecretsTest, ValuesSealedWithAKeyFileAreStillRead)
{
    const QString stored = sealedWithKey(keyDir(), QStringLiteral("lozinka za poštu"));
    EXPECT_TRUE(stored.startsWith(Secrets::protectedPrefix));
    QString back;
    ASSERT_TRUE(Secrets(keyDir()).unprotect(stored, back));
    EXPECT_EQ(back, QStringLiteral("lozinka za poštu"));
    QString untouched = QStringLiteral("unchanged");
    EXPECT_FALSE(Secrets(keyDir(QStringLiteral("other"))).unprotect(stored, untouched));
    EXPECT_EQ(untouched, QStringLiteral("unchanged"));
    // The failed reading above must not have made a key in the other folder.
    EXPECT_EQ(Secrets(keyDir(QStringLiteral("other"))).keyState(), Secrets::KeyState::Missing);
}
#endif

TEST(PasswordDigest, IsSaltedAndChecksOnlyTheSameText)
{
    const QString digest = Secrets::passwordDigest(QStringLiteral("TAJNA"));
    EXPECT_TRUE(Secrets::isDigest(digest));
    EXPECT_TRUE(digest.startsWith(QLatin1String("$argon2id$")));
    // Two digests of one password differ by their salt, so a check has to go through
    // matchesDigest() and not compare strings.
    EXPECT_NE(digest, Secrets::passwordDigest(QStringLiteral("TAJNA")));
    EXPECT_TRUE(Secrets::matchesDigest(digest, QStringLiteral("TAJNA")));
    EXPECT_FALSE(Secrets::matchesDigest(digest, QStringLiteral("tajna")));
    // A password stored as plain text is no digest and must not match, even when it equals the
    // text typed.
    EXPECT_FALSE(Secrets::matchesDigest(QStringLiteral("TAJNA"), QStringLiteral("TAJNA")));
}

}  // namespace
