#pragma once
// The cover letter "popratni_dopis.html" that goes with the registration file: the payer and the
// applicant, the number of insured pupils and the period of the insurance, place, date and the
// fields of the stamp and signature.

#include "app/printout.h"

#include <QString>

namespace app {
class App;
}

namespace registration {

inline QString coverLetterFile() { return QStringLiteral("popratni_dopis.html"); }

// markedCount: the number of insured pupils, right-aligned in ten characters on the letter.
app::Printout coverLetterPage(const app::App& app, int markedCount);

// Writes the letter into the working folder; returns its path.
QString writeCoverLetter(app::App& app, int markedCount);

}  // namespace registration
