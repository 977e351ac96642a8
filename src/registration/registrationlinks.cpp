/*
 * Ties the pupil list to the two registration screens: each link is a lambda without captures that
 * passes the caller's arguments straight to the function opening the screen.
 */
#include "registration/registrationlinks.h"

#include "registration/formscreen.h"
#include "registration/registrationscreen.h"

namespace registration {

pupils::PupilListLinks pupilListLinks()
{
    pupils::PupilListLinks links;
    links.registrationForm = [](app::App& a, QWidget* parent, app::Half half) {
        openFormScreen(a, parent, half);
    };
    links.registrationList = [](app::App& a, QWidget* parent, app::Half half, int markedCount) {
        openRegistrationScreen(a, parent, half, markedCount);
    };
    return links;
}

}  // namespace registration
