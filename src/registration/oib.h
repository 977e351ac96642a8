#pragma once
// The check of an OIB, the personal identification number: eleven digits, the last of them the
// check digit of ISO 7064, MOD 11,10 over the first ten.

#include <QString>
#include <QStringList>

namespace registration {

// True for eleven digits whose last is the check digit of the first ten. Blanks at both ends are
// ignored; anything else (fewer digits, letters, an empty text) fails.
bool oibValid(const QString& oib);

// The warning that names the pupils whose OIB fails the check ("<first name> <surname> (<OIB>)"
// each); empty when there are none.
QString invalidOibWarning(const QStringList& pupils);

// The warning of the entry and edit screens for one typed OIB; empty when it passes or is empty.
QString typedOibWarning(const QString& oib);

}  // namespace registration
