#pragma once
// A write killed in its middle, as a power cut or the task manager would end it: this test program
// runs one of its disabled tests (the child) in a process of its own, with VESKORA_KILL_DIR naming
// the working folder; the child writes the file "halfway" there once its write is under way, and
// is then killed with SIGKILL.

#include <QString>

namespace testing_support {

// Runs the disabled test childTest ("Suite.DISABLED_Child") on folder and kills it halfway. False
// when the child never got halfway within waitMs.
bool killChildHalfway(const QString& childTest, const QString& folder, int waitMs = 30000);

// The process id of a child of this test program that has ended (a run of it that runs no test):
// the id of a run that is over, on every system.
qint64 endedChildProcess();

}  // namespace testing_support
