#pragma once
// The choice lists: chooseFromList for classes (list kind 2) and municipalities (kind 3), and the
// pupil pick list pickPupil for the registers (kind 26 for cov1, 226 for cov2). Each is a modal
// dialog with "OK", "X" and a list in which a double click equals OK.

#include "app/app.h"

#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace pupils {

// The chosen row of chooseFromList: prenos (its first cell) and prenos2 (its second cell).
struct Choice {
    QString prenos;
    QString prenos2;
};

// Shows the first cell of every row, in the caller's order, highlighting the first row holding a
// cell equal to highlight (or the first row). Nothing when cancelled.
std::optional<Choice> chooseFromList(app::App& app, QWidget* parent, int listKind,
                                     const std::vector<QStringList>& rows, const QString& highlight);

// The rows of the class choice: the distinct classes of razredi in class order, two cells each.
std::vector<QStringList> classChoiceRows(app::App& app);
// The rows of the municipality choice: name, code, collation key; ordered by the key.
std::vector<QStringList> municipalityChoiceRows(app::App& app);

// The chosen pupil of pickPupil: prenos1 (the code) and prenos2 (the row text from its 11th character).
struct Pick {
    QString prenos1;
    QString prenos2;
};

// Shows the rows of the pupil choice list, highlighting the pupil whose code is scov; the buttons
// "šifra" and "naziv" rebuild the rows from the register (korporkom). Nothing when cancelled.
std::optional<Pick> pickPupil(app::App& app, QWidget* parent, int listKind,
                              std::vector<app::ChoiceRow>& arcov, const QString& scov);

// The name of a municipality: a single blank for an empty code, the name of the first grop record
// with the code, "***nepostojeća šifra***" when grop has none. No table's cursor moves.
QString municipalityName(app::App& app, const QString& code);

}  // namespace pupils
