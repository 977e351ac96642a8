// What a killed run leaves in the working folder (a file half-written, a staging folder with a
// copy of the database) goes at the next start; the files of a copy still running and every name
// the program does not make stay.

#include <gtest/gtest.h>

#include "runveskora.h"
#include "testfolder.h"

#include "platform/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

void plant(const QString& path, const QByteArray& bytes = "half-made")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toLongLong();
}

TEST(Leftovers, TheNextStartRemovesWhatAKilledRunLeftAndNothingElse)
{
    testing_support::TestFolder f;
    const QString dead = QString::number(endedProcess());
    QProcess running;  // another copy, still at work
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const QString alive = QString::number(running.processId());

    const QStringList gone{QStringLiteral("TEMP~vsk.%1.0~korisnik.mem").arg(dead),
                           QStringLiteral("TEMP~vsk.%1.3~OIB_t5.txt").arg(dead),
                           QStringLiteral("korisnik_.mem.tmp0"),  // the names of earlier versions
                           QStringLiteral("12345678901_t5.txt.tmp0"),
                           QStringLiteral("veskora.db.snapshot"),
                           QStringLiteral("temp/TEMP~vsk.%1.aBc123/veskora.db").arg(dead),
                           QStringLiteral("21122026101500/TEMP~vsk.%1.0~veskora.db").arg(dead)};
    const QStringList kept{QStringLiteral("TEMP~vsk.%1.0~boja.mem").arg(alive),
                           QStringLiteral("temp/TEMP~vsk.%1.XyZ789/veskora.db").arg(alive),
                           QStringLiteral("moj.tmp"),
                           QStringLiteral("zapis.tmp123"),
                           QStringLiteral("TEMP1.dbf"),
                           QStringLiteral("temp/biljeske.txt"),
                           QStringLiteral("21122026101500/veskora.db")};
    for (const QString& name : gone + kept)
        plant(f.path(name));

    testing_support::RunOptions options;
    options.workdir = f.dir();
    const auto r = testing_support::runVeskora({QStringLiteral("report")}, options);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString& name : gone)
        EXPECT_FALSE(QFileInfo::exists(f.path(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("temp/TEMP~vsk.%1.aBc123").arg(dead))));
    for (const QString& name : kept)
        EXPECT_EQ(testing_support::readFile(f.path(name)), QByteArray("half-made")) << name.toStdString();
    running.kill();
    running.waitForFinished();
}

}  // namespace
