#pragma once
// The table of the command line: every command and option with its Croatian description. The
// help (--help), the usage line of each command's wrong use and the manual page are all made
// from it, so they cannot drift apart; a new command is one more row here and one more branch in
// the command runner (cli.cpp). Qt Core only: the manual page's writer links it at build time.

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct CommandText {
    QString name;         // the command word: "registration"
    QString arguments;    // what follows it: "cov1|cov2 list|file|letter"
    QString description;  // one sentence, no final point
    QString usage() const { return arguments.isEmpty() ? name : name + QLatin1Char(' ') + arguments; }
};

struct OptionText {
    QStringList names;  // one letter means -x, longer --name
    QString description;
    QString valueName = {};  // empty for an option without a value
};

// Every command, in the order of the help; a command with two forms has two rows.
const QList<CommandText>& commandTexts();

// Every option; help and version come first, in this order. The command runner asks the parser
// for an option by its long name.
const QList<OptionText>& optionTexts();

// "-h, --help", "--workdir MAPA".
QString optionSpelling(const OptionText& option);

// The Croatian help of --help: one column of descriptions, at least two blanks before each, no
// line longer than 79 characters.
QString helpText();

// "upotreba: veskora init MAPA [--demo]", one line for each form of the command.
QString usageOf(const QString& command);

// The text of --version: the version, then the licence.
QString versionText(const QString& version);

// The manual page: the roff template with @VERSION@, @SYNOPSIS@, @COMMANDS@ and @OPTIONS@
// replaced by what the table holds.
QString manPage(const QString& roffTemplate, const QString& version);

}  // namespace shell
