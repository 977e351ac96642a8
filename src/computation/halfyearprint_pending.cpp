// Temporary stand-in until the half-year print lands: the dialog opens nothing. Removed at
// integration.
#include "computation/halfyearprint.h"

namespace computation {

void kispisplace(app::App&, QWidget*, int) {}

}  // namespace computation
