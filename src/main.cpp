/*
 * Hands the arguments to shell::run and returns its result as exit code.
 */
#include "shell/cli.h"

int main(int argc, char** argv) { return shell::run(argc, argv); }
