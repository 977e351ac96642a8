// A start with --quit-after-start, as a check of a working folder: it always ends, every message
// of the start-up is written to stderr, and any of them makes the exit code 1.

#include <gtest/gtest.h>

#include "runveskora.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using Started = testing_support::ProgramOutcome;

// Runs the program on the folder with the offscreen platform of Qt, so that no display is needed,
// and with the key directory inside the same folder, so that each case has its own.
Started startAndQuit(const QString& workdir)
{
    testing_support::RunOptions options;
    options.unset.clear();
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    options.environment.insert(QStringLiteral("VESKORA_KEY_DIR"), workdir + QStringLiteral("/kljuc"));
    return testing_support::runVeskora(
        {QStringLiteral("--workdir"), workdir, QStringLiteral("--quit-after-start")}, options);
}

// ASSERT_TRUE leaves only this function, which must return void for it; the calling test goes on.
// The file is closed when f goes out of scope, so the bytes are written out before the program
// starts.
void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(UnattendedStart, EndsByItselfAndAMessageMakesItFail)
{
    // An empty text in says marks the case that must start without a message.
    const struct {
        const char* name;
        std::function<void(const QDir&)> spoil;
        int code;
        const char* says;
    } cases[] = {
        {"a sound folder", [](const QDir&) {}, 0, ""},
        {"damaged settings",
         [](const QDir& d) { overwrite(d.filePath(QStringLiteral("korisnik.mem")), "{\"settings\": ["); }, 1,
         "Datoteka postavki korisnik.mem je oštećena i nije učitana"},
        {"damaged collation table",
         [](const QDir& d) { overwrite(d.filePath(QStringLiteral("nsl2mjv")), "kratko"); }, 1,
         "nije ispravna tablica poretka"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        // The folder mapa does not exist yet inside the temporary one; init is given its path and
        // fills it, and only then is it spoiled.
        const QString dir = tmp.filePath(QStringLiteral("mapa"));
        const auto init =
            testing_support::runVeskora({QStringLiteral("init"), dir, QStringLiteral("--demo")});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        c.spoil(QDir(dir));

        const Started s = startAndQuit(dir);
        // Asserted before the exit code, which means nothing for a program that did not end by
        // itself.
        ASSERT_TRUE(s.ended) << "the start waited for an answer";
        EXPECT_EQ(s.code, c.code) << s.err.toStdString();
        // The first character of an empty text is the closing zero, so the sound folder takes the
        // else branch. There only lines with the program's own prefix count, and other output on
        // stderr does not fail the case.
        if (*c.says)
            EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.says))) << s.err.toStdString();
        else
            EXPECT_FALSE(s.err.contains(QStringLiteral("veskora: "))) << s.err.toStdString();
    }
}

}  // namespace
