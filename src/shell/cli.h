#pragma once
// The command line of the one executable: without a command the program with its windows on the
// working folder; with a command, the same procedures without windows.

namespace shell {

int run(int argc, char** argv);

}  // namespace shell
