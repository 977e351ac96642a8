#pragma once
// The registration screens as the pupil list opens them.

#include "pupils/pupillist.h"

namespace registration {

pupils::PupilListLinks pupilListLinks();

}  // namespace registration
