/*
 * Gives a test its own temporary folder, with a working folder "skola" in it and an App wired to a
 * recording platform and a scripted user. Both constructors go through make(), which creates the
 * folder and the first App; the test then calls start() itself, while restart() includes it. The
 * hooks are shared by the whole process. The free functions at the end locate, read and compare
 * files.
 */
#include <gtest/gtest.h>

#include "testfolder.h"

#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace testing_support {
namespace {

AppHooks& appHooks()
{
    // Made on first use, so setAppHooks() works whatever the order in which static objects are set
    // up.
    static AppHooks hooks;
    return hooks;
}

}  // namespace

void setAppHooks(AppHooks hooks) { appHooks() = std::move(hooks); }

TestFolder::TestFolder(bool demo) { make(demo); }

TestFolder::TestFolder(bool demo, const QString& folderTemplate) : tmp(folderTemplate) { make(demo); }

void TestFolder::make(bool demo)
{
    dir_ = QDir(tmp.path()).filePath(QStringLiteral("skola"));
    // Set before createWorkfolder() runs and for the whole process, so the latest TestFolder
    // decides it. The key folder lies beside dir_, outside what folderContents(dir()) lists.
    qputenv("VESKORA_KEY_DIR", QDir(tmp.path()).filePath(QStringLiteral("key")).toUtf8());
    shell::createWorkfolder(dir_, demo);
    makeApp();
}

TestFolder::~TestFolder() { dropApp(); }

// The gone hook needs a living App, so it runs before the reset. Afterwards ui_ and os_ must not
// be used until makeApp() sets them again.
void TestFolder::dropApp()
{
    if (app_ && appHooks().gone)
        appHooks().gone(*app_);
    app_.reset();
}

void TestFolder::makeApp()
{
    auto os = std::make_unique<platform::RecordingPlatform>();
    auto ui = std::make_unique<app::ScriptedInteraction>();
    os->desktop = QDir(tmp.path()).filePath(QStringLiteral("Desktop"));
    os->documents = QDir(tmp.path()).filePath(QStringLiteral("Documents"));
    // The App takes both objects over, so their addresses are kept first.
    os_ = os.get();
    ui_ = ui.get();
    app_ = std::make_unique<app::App>(dir_, std::move(os), std::move(ui));
    app_->clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(10, 15, 0)); };
    // Comes last, so the hook sees the App with its fixed clock.
    if (appHooks().made)
        appHooks().made(*app_, *ui_);
}

void TestFolder::start() { shell::startUp(*app_); }

void TestFolder::restart()
{
    dropApp();
    makeApp();
    start();
}

QString TestFolder::path(const QString& file) const { return QDir(dir_).filePath(file); }

int TestFolder::addPupil(const QString& reg, const QString& code, const QString& first,
                         const QString& surname, const QString& cls, const QVariantMap& more)
{
    QVariantMap v{{QStringLiteral("scov"), code},       {QStringLiteral("imecov"), first},
                  {QStringLiteral("prezcov"), surname}, {QStringLiteral("razred"), cls},
                  {QStringLiteral("statuscov"), true},  {QStringLiteral("spol"), 2}};
    // more wins over the arguments: a "razred" in it replaces cls.
    for (auto it = more.begin(); it != more.end(); ++it)
        v[it.key()] = it.value();
    return table(reg).append(v);
}

QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("VESKORA_SCREENSHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString goldenPath(const QString& relative)
{
    return QDir(QStringLiteral(VESKORA_TEST_SOURCE_DIR)).filePath(relative);
}

std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A link is recorded by its target, so pointing it elsewhere shows even when the contents
        // are equal.
        out[QDir(folder).relativeFilePath(path)] =
            QFileInfo(path).isSymLink() ? QFile::symLinkTarget(path).toUtf8() : readFile(path);
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

::testing::AssertionResult sameAsGolden(const QString& written, const QString& goldenRelative)
{
    const QByteArray got = readFile(written);
    const QString golden = goldenPath(goldenRelative);
    if (qEnvironmentVariableIntValue("VESKORA_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        QFile f(golden);
        f.open(QIODevice::WriteOnly);
        f.write(got);
        return ::testing::AssertionSuccess();
    }
    // Checked apart because readFile() gives empty bytes for a missing file, which would match an
    // empty golden file.
    if (!QFile::exists(written))
        return ::testing::AssertionFailure() << "not written: " << written.toStdString();
    const QByteArray want = readFile(golden);
    if (got == want)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    // Shows up to 80 bytes around the difference: at byte 100 those from 60 to 139, at byte 10
    // those from 0 on.
    return ::testing::AssertionFailure()
           << written.toStdString() << " differs from " << golden.toStdString() << " at byte " << at
           << "\n  written: " << got.mid(std::max<qsizetype>(0, at - 40), 80).toStdString()
           << "\n  golden:  " << want.mid(std::max<qsizetype>(0, at - 40), 80).toStdString();
}

}  // namespace testing_support
