#pragma once
// A fresh working folder for one test, with an App whose user and operating system are scripted:
// ui() answers from a queue and records what was asked, os() records what would have been opened.

#include "app/app.h"
#include "platform/platform.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace testing_support {

// What a program of screen tests adds to every App a TestFolder makes (the application's last net
// watching it, the printer dialog's answers): made runs on each new App, gone before one goes.
// The rules' tests set none.
struct AppHooks {
    std::function<void(app::App&, app::ScriptedInteraction&)> made;
    std::function<void(app::App&)> gone;
};
void setAppHooks(AppHooks hooks);

class TestFolder {
public:
    // Makes the working folder (with the demo school when demo is true) and an App on it.
    explicit TestFolder(bool demo = false);
    // The same in a temporary folder made from folderTemplate (see QTemporaryDir).
    TestFolder(bool demo, const QString& folderTemplate);
    ~TestFolder();

    // Runs the start-up sequence without windows: settings, collation, all tables open.
    void start();
    // A new App on the same folder, as after a restart (the old one is gone first).
    void restart();

    app::App& app() { return *app_; }
    app::ScriptedInteraction& ui() { return *ui_; }
    platform::RecordingPlatform& os() { return *os_; }
    store::Table& table(const QString& name) { return app_->store.table(name); }
    QString path(const QString& file) const;
    const QString& dir() const { return dir_; }

    // Appends pupils to a register: code, first name, surname, class; working, not selected.
    int addPupil(const QString& reg, const QString& code, const QString& first, const QString& surname,
                 const QString& cls = QStringLiteral("1.A"), const QVariantMap& more = {});

private:
    void make(bool demo);
    void makeApp();
    void dropApp();
    QTemporaryDir tmp;
    QString dir_;
    std::unique_ptr<app::App> app_;
    app::ScriptedInteraction* ui_ = nullptr;
    platform::RecordingPlatform* os_ = nullptr;
};

// The folder named by VESKORA_SCREENSHOTS (made when missing), where screen tests leave pictures
// for a person to look at; empty when no pictures are wanted.
QString screenshotFolder();

// A golden file of the tests' source tree: tests/<relative>.
QString goldenPath(const QString& relative);
QByteArray readFile(const QString& path);
// Every file below folder (hidden ones and those of sub-folders included) with its bytes, by its
// path relative to folder: what "nothing changed" is checked against.
std::map<QString, QByteArray> folderContents(const QString& folder);
// Compares a written file with its golden file; with VESKORA_UPDATE_GOLDEN=1 it writes the golden file.
::testing::AssertionResult sameAsGolden(const QString& written, const QString& goldenRelative);

}  // namespace testing_support
