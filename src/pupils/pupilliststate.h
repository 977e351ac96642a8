#pragma once
// What the pupil list keeps from one opening to the next while the program runs: the shell holds
// it and gives it to every pupil list through PupilListLinks.

#include <QString>

namespace pupils {

struct PupilListState {
    // The two search texts (code and name), kept from one search to the next.
    QString trazi01, trazi02;
};

}  // namespace pupils
